/*
 * Wraps the counters text in a small binary stream holding one string record, and unwraps it
 * again. Encode writes a header, the record with its length and text, and an end marker; Decode
 * walks the same layout through Reader and stops at the first mismatch with a reason. The two must
 * change together, since Decode insists on the version and matching ids that Encode writes.
 */
#include "shop/AdsDataFile.h"

#include <cstdint>

namespace game::ads_file {

namespace {

constexpr uint8_t kHeaderRecord = 0x00;
constexpr uint8_t kStringRecord = 0x06;
constexpr uint8_t kMessageEnd = 0x0B;

// Low byte first whatever the machine's own order: 1 becomes 01 00 00 00 and -1 becomes four FF
// bytes.
void PutInt32(std::string& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

struct Reader {
    // A reference, so the bytes must outlive the reader.
    const std::string& bytes;
    size_t at = 0;
    bool Byte(uint8_t& v) {
        if (at >= bytes.size()) return false;
        v = static_cast<uint8_t>(bytes[at++]);
        return true;
    }
    bool Int32(int32_t& v) {
        // The position never passes the size, so this unsigned subtraction cannot wrap.
        if (bytes.size() - at < 4) return false;
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
        at += 4;
        v = static_cast<int32_t>(u);
        return true;
    }
};

std::optional<std::string> Fail(std::string* why, const char* reason) {
    if (why) *why = reason;
    return std::nullopt;
}

}  // namespace

std::string Encode(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 32);
    out.push_back(static_cast<char>(kHeaderRecord));
    PutInt32(out, 1);   // root object
    PutInt32(out, -1);  // header id
    PutInt32(out, 1);   // major version
    PutInt32(out, 0);   // minor version
    out.push_back(static_cast<char>(kStringRecord));
    PutInt32(out, 1);  // object id
    // Seven bits a byte, low bits first, with the high bit set while more follow: 300 is written
    // as AC 02. An empty text still gets one zero byte.
    for (size_t n = text.size();;) {
        const auto low = static_cast<uint8_t>(n & 0x7F);
        n >>= 7;
        if (n == 0) {
            out.push_back(static_cast<char>(low));
            break;
        }
        out.push_back(static_cast<char>(low | 0x80));
    }
    out += text;
    out.push_back(static_cast<char>(kMessageEnd));
    return out;
}

std::optional<std::string> Decode(const std::string& bytes, std::string* why) {
    Reader r{bytes};
    uint8_t type = 0;
    int32_t root = 0, header = 0, major = 0, minor = 0, id = 0;
    if (!r.Byte(type) || type != kHeaderRecord) return Fail(why, "no serialization header");
    if (!r.Int32(root) || !r.Int32(header) || !r.Int32(major) || !r.Int32(minor))
        return Fail(why, "the header is cut short");
    if (major != 1 || minor != 0) return Fail(why, "an unknown stream version");
    if (!r.Byte(type) || type != kStringRecord) return Fail(why, "the root is not a string record");
    if (!r.Int32(id)) return Fail(why, "the string record is cut short");
    if (id != root) return Fail(why, "the string is not the root object");
    // The length: 7 bits a byte, low bits first, at most five bytes.
    uint64_t length = 0;
    for (int shift = 0;; shift += 7) {
        uint8_t b = 0;
        // Shifts 0 to 28 allow five bytes; a sixth is refused. AC 02 reads back as 44 + (2 << 7) =
        // 300.
        if (shift > 28 || !r.Byte(b)) return Fail(why, "a damaged string length");
        length |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    if (length > kMaxTextBytes) return Fail(why, "the string is longer than a counters file may hold");
    // Needed because substr would quietly return a shorter text instead of failing.
    if (length > bytes.size() - r.at) return Fail(why, "the string runs past the end of the file");
    std::string text = bytes.substr(r.at, static_cast<size_t>(length));
    r.at += static_cast<size_t>(length);
    if (!r.Byte(type) || type != kMessageEnd) return Fail(why, "no message end after the string");
    return text;
}

}  // namespace game::ads_file
