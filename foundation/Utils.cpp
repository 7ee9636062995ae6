#include "foundation/Utils.h"

#include "engine/JsonText.h"
#include "engine/Random.h"
#include "foundation/ToolHelper.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace game {

namespace {
using engine::AppendUtf8;

std::string Pad2(long long v) { return v < 0 ? fmt::format("-{:02}", -v) : fmt::format("{:02}", v); }
}  // namespace

double Utils::ConvertToUnixTime(const engine::DateTime& date) { return ToolHelper::ConvertToUnixTime(date); }

engine::DateTime Utils::ConvertFromUnixTime(double seconds) {
    auto d = engine::DateTime::FromEpochSeconds(seconds + ToolHelper::kEpoch2000);
    if (!d) throw std::out_of_range("time stamp outside the representable dates");
    return *d;
}

std::string Utils::FormatTime(int minutes) {
    if (minutes >= 60 || minutes <= -60) return fmt::format("{}:{}:00", minutes / 60, Pad2(std::abs(minutes % 60)));
    return Pad2(minutes % 60) + ":00";
}

std::string Utils::FormatTimeSecond(int seconds) {
    if (seconds >= 3600 || seconds <= -3600)
        return fmt::format("{}:{}:{}", seconds / 3600, Pad2(std::abs(seconds % 3600 / 60)), Pad2(std::abs(seconds % 60)));
    return Pad2(seconds / 60) + ":" + Pad2(seconds % 60 < 0 ? -(seconds % 60) : seconds % 60);
}

int Utils::GetHours(float seconds) { return ToolHelper::GetHours(seconds); }
int Utils::GetMinutes(float seconds) { return ToolHelper::GetMinutes(seconds); }
int Utils::GetSeconds(float seconds) { return ToolHelper::GetSeconds(seconds); }

namespace {
// The code point at s[i] as the scramble reads text: a malformed sequence is one U+FFFD for its
// first byte; surrogate units written on their own come back as themselves. `len` gets its length.
uint32_t DecodeUtf8(const std::string& s, size_t i, size_t& len) {
    const size_t n = s.size();
    auto cont = [&](size_t k) { return k < n && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
    const unsigned char c = static_cast<unsigned char>(s[i]);
    len = 1;
    if (c < 0x80) return c;
    if ((c & 0xE0) == 0xC0 && cont(i + 1)) {
        len = 2;
        const uint32_t cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
        return cp < 0x80 ? 0xFFFD : cp;
    }
    if ((c & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
        len = 3;
        const uint32_t cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                            (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
        return cp < 0x800 ? 0xFFFD : cp;
    }
    if ((c & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
        len = 4;
        const uint32_t cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                            ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
        return cp < 0x10000 || cp > 0x10FFFF ? 0xFFFD : cp;
    }
    return 0xFFFD;
}
}  // namespace

std::u16string Utils::ToUtf16(const std::string& s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        size_t len = 1;
        uint32_t cp = DecodeUtf8(s, i, len);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

std::string Utils::ToUtf8(const std::u16string& u) {
    std::string out;
    out.reserve(u.size());
    for (size_t i = 0; i < u.size(); ++i) {
        const uint32_t unit = u[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] < 0xE000) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (u[i + 1] - 0xDC00u));
            ++i;
        } else {
            AppendUtf8(out, unit);  // a lone surrogate stays a three-byte unit
        }
    }
    return out;
}

std::u16string Utils::XOROperator(const std::u16string& input, const std::u16string& key) {
    if (key.empty()) throw std::invalid_argument("the scramble key must not be empty");
    std::u16string out(input.size(), u'\0');
    for (size_t i = 0; i < input.size(); ++i) out[i] = static_cast<char16_t>(input[i] ^ key[i % key.size()]);
    return out;
}

// The same result as ToUtf8(XOROperator(ToUtf16(input), ToUtf16(key))) in one pass without the
// 16-bit copies: units are decoded, scrambled and encoded as they come, and a byte that is ASCII
// before and after the scramble (all of a JSON text with an ASCII key) is simply XORed.
std::string Utils::XOROperator(const std::string& input, const std::string& key) {
    const std::u16string k = ToUtf16(key);
    if (k.empty()) throw std::invalid_argument("the scramble key must not be empty");
    std::string out;
    out.reserve(input.size());
    const size_t n = input.size();
    const size_t klen = k.size();
    size_t ki = 0;             // key unit of the next text unit
    uint32_t pendingHigh = 0;  // a scrambled high surrogate waiting for its partner
    auto emit = [&](uint32_t unit) {
        if (pendingHigh) {
            if (unit >= 0xDC00 && unit < 0xE000) {
                AppendUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
                pendingHigh = 0;
                return;
            }
            AppendUtf8(out, pendingHigh);
            pendingHigh = 0;
        }
        if (unit >= 0xD800 && unit < 0xDC00)
            pendingHigh = unit;
        else
            AppendUtf8(out, unit);
    };
    auto scrambled = [&](uint32_t unit) {
        const uint32_t u = unit ^ k[ki];
        if (++ki == klen) ki = 0;
        return u;
    };
    const bool asciiKey = std::all_of(k.begin(), k.end(), [](char16_t u) { return u < 0x80; });
    // For ASCII runs: the key repeated to a whole number of key lengths (at least 512 bytes), plus
    // one more key length so that a run may start at any key position.
    std::string pattern;
    size_t patternPeriod = 0;
    if (asciiKey) {
        const size_t reps = (512 + klen - 1) / klen;
        patternPeriod = reps * klen;
        pattern.resize(patternPeriod + klen);
        for (size_t j = 0; j < pattern.size(); ++j) pattern[j] = static_cast<char>(k[j % klen]);
    }
    size_t i = 0;
    while (i < n) {
        if (asciiKey && !pendingHigh) {
            // A run of ASCII stays ASCII under an ASCII key: XOR the bytes in place.
            size_t end = i;
            while (end < n && static_cast<unsigned char>(input[end]) < 0x80) ++end;
            if (end > i) {
                const size_t at = out.size();
                out.resize(at + (end - i));
                char* dst = out.data() + at;
                const char* src = input.data() + i;
                size_t left = end - i;
                while (left > 0) {
                    const size_t chunk = std::min(left, patternPeriod);
                    const char* key = pattern.data() + ki;
                    for (size_t j = 0; j < chunk; ++j) dst[j] = static_cast<char>(src[j] ^ key[j]);
                    ki = (ki + chunk) % klen;
                    dst += chunk;
                    src += chunk;
                    left -= chunk;
                }
                i = end;
                if (i == n) break;
            }
        }
        size_t len = 1;
        uint32_t cp = DecodeUtf8(input, i, len);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            emit(scrambled(0xD800 + (cp >> 10)));
            emit(scrambled(0xDC00 + (cp & 0x3FF)));
        } else {
            emit(scrambled(cp));
        }
        i += len;
    }
    if (pendingHigh) AppendUtf8(out, pendingHigh);
    return out;
}

std::string Utils::GenerateRandomString(int length) {
    if (length <= 0) throw std::invalid_argument("Expected nonce to have positive length");
    std::string out;
    out.reserve(static_cast<size_t>(length));
    while (out.size() < static_cast<size_t>(length)) {
        unsigned char bytes[16];
        engine::CryptoRandomBytes(bytes, sizeof bytes);
        for (unsigned char b : bytes) {
            if (out.size() == static_cast<size_t>(length)) break;
            if (b < 64) out += kNonceCharset[b];
        }
    }
    return out;
}

std::string Utils::GenerateSHA256NonceFromRawNonce(const std::string& rawNonce) { return engine::Sha256Hex(rawNonce); }

}  // namespace game
