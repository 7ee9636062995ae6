/*
 * Scans JSON tokens straight out of a text with one moving cursor, and holds the codec's helpers
 * for numbers, tree parsing and error messages. The record templates call Begin, then the token
 * readers, then AtEnd, pairing Enter with Leave around each nested value. A failed value read can
 * leave the cursor in the middle of a token, so the reader is then dropped and the text read again
 * through ParseJsonText. Texts with escapes share one scratch buffer, so a view must be used
 * before the next text is read.
 */
#include "engine/JsonCodec.h"

#include "engine/JsonText.h"

#include <charconv>
#include <cstdlib>
#include <system_error>

namespace engine::json {

// The detour through text matters: 0.1f cast straight to double is 0.10000000149011612, while its
// shortest text, 0.1, reads back as the double 0.1.
double FloatForJson(float value) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    *res.ptr = '\0';
    // strtod stops at the terminating zero, which to_chars does not write itself.
    return std::strtod(buf, nullptr);
}

std::string NumberText(const Json& j) {
    if (j.is_number_integer()) return std::to_string(j.get<std::int64_t>());
    if (j.is_number_unsigned()) return std::to_string(j.get<std::uint64_t>());
    return j.dump();
}

Json ParseJsonText(const std::string& text, const std::string& what) {
    try {
        return engine::ParseJson<Json>(text, what);
    } catch (const engine::JsonTextError& e) {
        // Rethrown as the codec's own type, so a text that is no JSON and a member of the wrong
        // shape reach the caller as the same kind of error.
        throw JsonFormatError(e.what());
    }
}

namespace detail {

// Keeps pointers into the text, not a copy: the text must outlive the reader and the views it
// hands out.
TextReader::TextReader(std::string_view text, int maxDepth)
    : p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

bool TextReader::Begin() {
    // The tree parser skips a byte-order mark and refuses a broken one.
    if (p_ != end_ && static_cast<unsigned char>(*p_) == 0xEF) {
        if (end_ - p_ < 3 || static_cast<unsigned char>(p_[1]) != 0xBB || static_cast<unsigned char>(p_[2]) != 0xBF) return false;
        p_ += 3;
    }
    return true;
}

bool TextReader::AtEnd() {
    SkipSpace();
    return p_ == end_;
}

// White space stays consumed even when the character does not match, so a caller can try ',' and
// then ']' at the same place.
bool TextReader::Take(char c) {
    SkipSpace();
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
}

// Does not look at what follows the word: in "nullx" the word is taken, and the stray x fails at
// the caller's next Take or AtEnd.
bool TextReader::Literal(std::string_view word) {
    if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
}

bool TextReader::TakeNull() {
    SkipSpace();
    return p_ != end_ && *p_ == 'n' && Literal("null");
}

bool TextReader::Bool(bool& out) {
    SkipSpace();
    if (p_ == end_) return false;
    if (*p_ == 't' && Literal("true")) {
        out = true;
        return true;
    }
    if (*p_ == 'f' && Literal("false")) {
        out = false;
        return true;
    }
    return false;
}

bool TextReader::Unicode(unsigned& out) {
    if (end_ - p_ < 4) return false;
    out = 0;
    for (int k = 0; k < 4; ++k) {
        const char c = *p_++;
        unsigned v;
        if (c >= '0' && c <= '9') v = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') v = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') v = static_cast<unsigned>(c - 'A' + 10);
        else return false;
        out = out * 16 + v;
    }
    return true;
}

// Works in two passes. The first only moves the cursor and can return a view of the text itself;
// at the first backslash the second takes over and builds the unescaped text in the scratch. Both
// apply the same checks, so an escape does not change what else is accepted.
bool TextReader::Text(std::string_view& out) {
    SkipSpace();
    if (p_ == end_ || *p_ != '"') return false;
    ++p_;
    const char* start = p_;
    // Most texts have no escapes: view them where they stand.
    while (p_ != end_) {
        const unsigned char c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            out = std::string_view(start, static_cast<size_t>(p_ - start));
            ++p_;
            return true;
        }
        if (c == '\\') break;
        // JSON allows control characters inside a text only as escapes.
        if (c < 0x20) return false;
        if (c >= 0x80) {
            // A whole UTF-8 sequence is checked and stepped over at once, so its later bytes are
            // not examined alone; length 0 means it is malformed.
            const size_t len = engine::Utf8SequenceLength(std::string_view(p_, static_cast<size_t>(end_ - p_)), 0);
            if (len == 0) return false;
            p_ += len;
        } else {
            ++p_;
        }
    }
    if (p_ == end_) return false;
    // The cursor still stands on the backslash, so this copies just the plain part before it. It
    // also overwrites what an earlier view of the scratch showed.
    scratch_.assign(start, p_);
    while (p_ != end_) {
        const unsigned char c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            ++p_;
            out = scratch_;
            return true;
        }
        if (c < 0x20) return false;
        if (c >= 0x80) {
            const size_t len = engine::Utf8SequenceLength(std::string_view(p_, static_cast<size_t>(end_ - p_)), 0);
            if (len == 0) return false;
            scratch_.append(p_, len);
            p_ += len;
            continue;
        }
        ++p_;
        if (c != '\\') {
            scratch_.push_back(static_cast<char>(c));
            continue;
        }
        if (p_ == end_) return false;
        switch (*p_++) {
            case '"': scratch_.push_back('"'); break;
            case '\\': scratch_.push_back('\\'); break;
            case '/': scratch_.push_back('/'); break;
            case 'b': scratch_.push_back('\b'); break;
            case 'f': scratch_.push_back('\f'); break;
            case 'n': scratch_.push_back('\n'); break;
            case 'r': scratch_.push_back('\r'); break;
            case 't': scratch_.push_back('\t'); break;
            case 'u': {
                unsigned cp = 0;
                if (!Unicode(cp)) return false;
                if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a second half alone
                // A first half must be followed at once by an escaped second half. D83D with DE00
                // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    unsigned low = 0;
                    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
                    p_ += 2;
                    if (!Unicode(low) || low < 0xDC00 || low > 0xDFFF) return false;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                // Written as UTF-8 in one to four bytes by size: 0xE9 takes the two-byte form and
                // becomes C3 A9.
                if (cp < 0x80) {
                    scratch_.push_back(static_cast<char>(cp));
                } else if (cp < 0x800) {
                    scratch_.push_back(static_cast<char>(0xC0 | (cp >> 6)));
                    scratch_.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
                } else if (cp < 0x10000) {
                    scratch_.push_back(static_cast<char>(0xE0 | (cp >> 12)));
                    scratch_.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
                    scratch_.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
                } else {
                    scratch_.push_back(static_cast<char>(0xF0 | (cp >> 18)));
                    scratch_.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
                    scratch_.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
                    scratch_.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
                }
                break;
            }
            default: return false;
        }
    }
    return false;
}

// The view outlasts the colon because Take does not touch the scratch; reading the member's value
// may overwrite it.
bool TextReader::Key(std::string_view& out) { return Text(out) && Take(':'); }

// Checks the JSON grammar by hand first, since from_chars alone would accept forms JSON refuses,
// such as "1." or "01". Only then is the checked range converted.
bool TextReader::ReadNumber(Number& out) {
    SkipSpace();
    const char* start = p_;
    const auto digit = [&] { return p_ != end_ && *p_ >= '0' && *p_ <= '9'; };
    const bool negative = p_ != end_ && *p_ == '-';
    if (negative) ++p_;
    if (!digit()) return false;
    // A leading zero stands alone: "012" ends after the 0, and the caller fails on the 1.
    if (*p_ == '0') {
        ++p_;
    } else {
        while (digit()) ++p_;
    }
    bool integer = true;
    if (p_ != end_ && *p_ == '.') {
        ++p_;
        if (!digit()) return false;
        while (digit()) ++p_;
        // A fraction or exponent makes the number a Float even when its value is whole, as in 1.0
        // or 1e3.
        integer = false;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
        ++p_;
        if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
        if (!digit()) return false;
        while (digit()) ++p_;
        integer = false;
    }
    if (integer) {
        // As the tree parser: an integer that fits 64 bits stays one, a larger one becomes a double.
        if (negative) {
            const auto res = std::from_chars(start, p_, out.i);
            if (res.ec == std::errc() && res.ptr == p_) {
                out.kind = Number::Signed;
                return true;
            }
        } else {
            // 18446744073709551615 still fits here; one more is out of range and falls through to
            // the double below.
            const auto res = std::from_chars(start, p_, out.u);
            if (res.ec == std::errc() && res.ptr == p_) {
                out.kind = Number::Unsigned;
                return true;
            }
        }
    }
    // A double beyond the range (or below the smallest) is the tree's to clamp.
    const auto res = std::from_chars(start, p_, out.d);
    if (res.ec != std::errc() || res.ptr != p_) return false;
    out.kind = Number::Float;
    return true;
}

// Recurses through nested values and checks them fully, because an unknown member with broken
// content must still fail the whole text. After a comma another member or element is required, so
// a trailing comma is refused.
bool TextReader::Skip() {
    SkipSpace();
    if (p_ == end_) return false;
    switch (*p_) {
        case '{': {
            ++p_;
            // The depth limit also bounds this recursion. A failure returns without Leave, which
            // is fine as the reader is not used again.
            if (!Enter()) return false;
            if (!Take('}')) {
                for (;;) {
                    std::string_view key;
                    if (!Key(key) || !Skip()) return false;
                    if (Take(',')) continue;
                    if (Take('}')) break;
                    return false;
                }
            }
            Leave();
            return true;
        }
        case '[': {
            ++p_;
            if (!Enter()) return false;
            if (!Take(']')) {
                for (;;) {
                    if (!Skip()) return false;
                    if (Take(',')) continue;
                    if (Take(']')) break;
                    return false;
                }
            }
            Leave();
            return true;
        }
        case '"': {
            std::string_view text;
            return Text(text);
        }
        case 't': return Literal("true");
        case 'f': return Literal("false");
        case 'n': return Literal("null");
        default: {
            Number n;
            return ReadNumber(n);
        }
    }
}

// Recurses to the outermost part first, so the text grows from the root inwards: root Save, member
// Items and index 2 give Save.Items[2].
std::string PathText(const PathPart& path) {
    if (!path.parent) return path.root ? *path.root : std::string();
    std::string out = PathText(*path.parent);
    if (!path.member.empty()) {
        out += '.';
        out += path.member;
    } else {
        out += '[';
        out += std::to_string(path.index);
        out += ']';
    }
    return out;
}

void Fail(const std::string& path, const char* expected, const Json& got) {
    // A short view of what was found: never the whole of a large text, array or object.
    std::string shown;
    if (got.is_string()) {
        shown = "\"" + engine::Excerpt(got.get_ref<const std::string&>(), 40) + "\"";
    } else if (got.is_array()) {
        shown = "a list of " + std::to_string(got.size());
    } else if (got.is_object()) {
        shown = "an object of " + std::to_string(got.size()) + " members";
    } else {
        // Only numbers, true, false and null are left for this branch, so the full dump stays
        // short.
        shown = got.dump();
    }
    throw JsonFormatError(path + ": expected " + expected + ", found " + shown);
}
}  // namespace detail

}  // namespace engine::json
