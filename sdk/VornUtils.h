#pragma once
// Time, text and nonce helpers of the SDK integration. Times count from 2000-01-01 00:00:00 UTC
// (not 1970), as the backend's older clients do. Texts are strings of 16-bit units.
#include "engine/DateTime.h"

#include <cstdint>
#include <string>

namespace vorn::utils {

// Seconds from 2000-01-01 00:00:00 to `time` as written (its zone is not converted).
double ConvertToUnixTime(const engine::DateTime& time);
// 2000-01-01 00:00:00 plus `seconds`; throws std::out_of_range outside the calendar's range.
engine::DateTime ConvertFromUnixTime(double seconds);

int32_t GetHours(float totalSeconds);
int32_t GetMinutes(float totalSeconds);
int32_t GetSeconds(float totalSeconds);

// Minutes as "H:MM:00" from an hour on (either sign), else "MM:00".
std::string FormatTime(int32_t minutes);
// Seconds as "H:MM:SS" from an hour on (either sign), else "MM:SS".
std::string FormatTimeSecond(int32_t seconds);

// Unit i of the input XOR unit (i mod key length) of the key. Not encryption. Throws
// std::invalid_argument for an empty key.
std::u16string XOROperator(const std::u16string& input, const std::u16string& key);

// SHA-256 of the UTF-8 bytes, in lower-case hex (64 characters).
std::string GenerateSHA256NonceFromRawNonce(const std::string& rawNonce);

// `length` characters of kNonceAlphabet drawn from the system's cryptographic random source
// (bytes of 64 and more are dropped, so every character is equally likely). Throws
// std::invalid_argument("Expected nonce to have positive length") for 0 or less.
std::string GenerateRandomString(int32_t length);
// 64 characters: the capital letters lack "W".
inline constexpr const char* kNonceAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";

}  // namespace vorn::utils
