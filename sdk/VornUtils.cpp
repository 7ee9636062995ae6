/*
 * Converts between calendar times and seconds counted from 2000, splits and formats durations, and
 * prepares nonce text. The functions keep no state between calls, so they need no set order. Both
 * formatters build their fields through Two, which keeps the sign on each field. A raw nonce from
 * GenerateRandomString can go on to GenerateSHA256NonceFromRawNonce, which turns it into hex of a
 * fixed length.
 */
#include "sdk/VornUtils.h"

#include <fmt/format.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cmath>
#include <stdexcept>

namespace vorn::utils {

namespace {
const double kEpoch2000 = engine::DateTime::Make(2000, 1, 1).ToEpochSeconds();
// At least two digits after the sign: -1 is "-01", as the custom "00" form writes it.
std::string Two(int32_t v) {
    // Widened before the sign change, because the lowest int32_t has no positive counterpart in 32
    // bits.
    const long long a = v < 0 ? -static_cast<long long>(v) : v;
    return fmt::format("{}{:02}", v < 0 ? "-" : "", a);
}
}

double ConvertToUnixTime(const engine::DateTime& time) { return time.ToEpochSeconds() - kEpoch2000; }

engine::DateTime ConvertFromUnixTime(double seconds) {
    auto t = engine::DateTime::FromEpochSeconds(kEpoch2000 + seconds);
    if (!t) throw std::out_of_range("time outside the calendar");
    return *t;
}

int32_t GetHours(float totalSeconds) { return static_cast<int32_t>(totalSeconds / 3600.0f); }
int32_t GetMinutes(float totalSeconds) { return static_cast<int32_t>(std::fmod(totalSeconds / 60.0f, 60.0f)); }
int32_t GetSeconds(float totalSeconds) { return static_cast<int32_t>(std::fmod(totalSeconds, 60.0f)); }

std::string FormatTime(int32_t minutes) {
    // Integer division and remainder truncate toward zero, so -61 gives -1:-01:00.
    if (minutes >= 60 || minutes <= -60) return fmt::format("{}:{}:{}", minutes / 60, Two(minutes % 60), Two(0));
    return Two(minutes % 60) + ":" + Two(0);
}

std::string FormatTimeSecond(int32_t seconds) {
    // Minutes past the hour: 3725 gives 62 - 1 * 60 = 2, so the text is "1:02:05"; -3725 gives
    // "-1:-02:-05".
    const int32_t minutePart = seconds / 60 - (seconds / 3600) * 60;
    if (seconds >= 3600 || seconds <= -3600)
        return fmt::format("{}:{}:{}", seconds / 3600, Two(minutePart), Two(seconds % 60));
    return Two(minutePart) + ":" + Two(seconds % 60);
}

std::u16string XOROperator(const std::u16string& input, const std::u16string& key) {
    if (key.empty()) throw std::invalid_argument("XOROperator needs a non-empty key");
    std::u16string out(input.size(), u'\0');
    // The key repeats along the input, so a second pass with the same key restores the text.
    for (size_t i = 0; i < input.size(); ++i) out[i] = static_cast<char16_t>(input[i] ^ key[i % key.size()]);
    return out;
}

std::string GenerateSHA256NonceFromRawNonce(const std::string& rawNonce) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(rawNonce.data()), rawNonce.size(), digest);
    std::string hex;
    hex.reserve(2 * SHA256_DIGEST_LENGTH);
    // Two digits for each byte keep leading zeros: 10 becomes "0a".
    for (unsigned char b : digest) hex += fmt::format("{:02x}", b);
    return hex;
}

std::string GenerateRandomString(int32_t length) {
    if (length <= 0) throw std::invalid_argument("Expected nonce to have positive length");
    std::string out;
    out.reserve(static_cast<size_t>(length));
    // A quarter of the byte values pass the test below, so a batch of 16 yields four characters on
    // average and the loop draws again until the text is full.
    while (out.size() < static_cast<size_t>(length)) {
        unsigned char bytes[16];
        if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no cryptographic random bytes");
        for (unsigned char b : bytes) {
            if (out.size() == static_cast<size_t>(length)) break;
            if (b < 64) out += kNonceAlphabet[b];
        }
    }
    return out;
}

}  // namespace vorn::utils
