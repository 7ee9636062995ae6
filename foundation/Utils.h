#pragma once
// Time base, time formats, the save-text scramble and random nonces.
#include "engine/DateTime.h"

#include <string>

namespace game {

class Utils {
public:
    static double ConvertToUnixTime(const engine::DateTime& date);
    static engine::DateTime ConvertFromUnixTime(double seconds);  // throws std::out_of_range
    static std::string FormatTime(int minutes);
    static std::string FormatTimeSecond(int seconds);
    static int GetHours(float seconds);
    static int GetMinutes(float seconds);
    static int GetSeconds(float seconds);

    // XOR of each 16-bit text unit with the key's unit (i mod key length). UTF-8 in and out; units
    // that pair as no valid character are kept as three-byte sequences so the same call with the
    // same key always gives the text back.
    static std::string XOROperator(const std::string& input, const std::string& key);
    static std::u16string XOROperator(const std::u16string& input, const std::u16string& key);
    static std::u16string ToUtf16(const std::string& utf8);
    static std::string ToUtf8(const std::u16string& units);

    static std::string GenerateRandomString(int length);  // throws std::invalid_argument for length <= 0
    static std::string GenerateSHA256NonceFromRawNonce(const std::string& rawNonce);

    static constexpr const char* kNonceCharset = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
};

}  // namespace game
