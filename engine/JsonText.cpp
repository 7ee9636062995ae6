/*
 * Checks and writes JSON text around the nlohmann parser. Before parsing, one scan enforces the
 * size and depth limits and replaces numbers too large for a double; the parser then reads the
 * original text, or the rewritten copy if there is one. Error messages pass through the excerpt
 * code, so they stay short and valid UTF-8. The UTF-8 checks, the excerpts and the string writer
 * share one sequence decoder, so they agree on what a valid character is.
 */
#include "engine/JsonText.h"

#include "engine/Log.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace engine {

// `i` must be below s.size(), since the lead byte is read without a check. A 0 says only that no
// valid sequence starts here, not how far to skip; callers that carry on step one byte. For
// example C3 A9 gives 2, while C3 at the end of the text gives 0.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
    const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = at(i);
    if (c < 0x80) return 1;
    const size_t n = s.size();
    // The bounds test comes first, so a sequence cut off by the end of the text is refused without
    // reading past it.
    auto cont = [&](size_t k) { return k < n && (at(k) & 0xC0) == 0x80; };
    // C0 and C1 are left out because they could only encode values below 0x80, which would be
    // overlong.
    if (c >= 0xC2 && c <= 0xDF) return cont(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(i + 1) || !cont(i + 2)) return 0;
        const unsigned char c1 = at(i + 1);
        if (c == 0xE0 && c1 < 0xA0) return 0;  // overlong
        if (c == 0xED && c1 >= 0xA0) return 0;  // a surrogate half
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
        const unsigned char c1 = at(i + 1);
        if (c == 0xF0 && c1 < 0x90) return 0;  // overlong
        if (c == 0xF4 && c1 >= 0x90) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}

namespace {

bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t len = Utf8SequenceLength(text, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t len = Utf8SequenceLength(text, i);
        // Each refused byte gets its own U+FFFD, and the scan resumes at the very next byte: a
        // cut-off E2 82 becomes two replacements.
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text.substr(i, len));
            i += len;
        }
    }
    return out;
}

std::string Excerpt(std::string_view text, size_t maxChars) {
    size_t end = 0;
    size_t chars = 0;
    while (end < text.size() && chars < maxChars) {
        const size_t len = Utf8SequenceLength(text, end);
        // A bad byte counts as one character because ValidUtf8 turns it into one. Cutting before
        // cleaning keeps the work bound to maxChars, however long the text is.
        end += len == 0 ? 1 : len;
        ++chars;
    }
    std::string out = ValidUtf8(text.substr(0, end));
    if (end < text.size()) {
        out += "... (";
        // The size is that of the whole text: "abcdef" with maxChars 3 gives "abc... (6 bytes)".
        out += std::to_string(text.size());
        out += " bytes)";
    }
    return out;
}

bool AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // Runs of plain characters are copied at once.
        size_t run = i;
        while (run < n) {
            const unsigned char c = static_cast<unsigned char>(text[run]);
            if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
            ++run;
        }
        out.append(text.data() + i, run - i);
        i = run;
        if (i == n) break;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Valid multi-byte characters are copied as they are, not escaped.
        if (c >= 0x80) {
            const size_t len = Utf8SequenceLength(text, i);
            if (len == 0) return false;
            out.append(text.data() + i, len);
            i += len;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default: {
                const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
                out.append(esc, 6);
            }
        }
        ++i;
    }
    out.push_back('"');
    return true;
}

void AppendJsonNumber(std::string& out, double value) {
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buf[64];
    char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, end);
}

// Keeps the text up to the opening quote, at most 40 characters of the token and at most 120 of
// what follows. A quote inside the token ends it early; the rest then falls under the 120 limit.
std::string ShortParseError(std::string_view message) {
    // The parser quotes the last token it read, which may be a whole (huge) text.
    constexpr std::string_view kLastRead = "last read: '";
    const size_t at = message.find(kLastRead);
    if (at == std::string_view::npos) return Excerpt(message, 200);
    const size_t start = at + kLastRead.size();
    const size_t close = message.find("'", start);
    const std::string_view token = message.substr(start, close == std::string_view::npos ? std::string_view::npos : close - start);
    std::string out = ValidUtf8(message.substr(0, start)) + Excerpt(token, 40) + "'";
    if (close != std::string_view::npos) out += Excerpt(message.substr(close + 1), 120);
    return out;
}

// The message goes in as an argument, not as the format string, so braces quoted from the JSON are
// not taken for placeholders.
void LogRefusedJson(const std::string& message) { Log().error("{}; refused", message); }

std::optional<std::string> PrepareJsonText(std::string_view text, std::string_view what, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes)
        throw JsonTextError(std::string(what) + ": " + std::to_string(text.size()) + " bytes, more than the limit of " +
                            std::to_string(limits.maxBytes));
    std::optional<std::string> rewritten;
    size_t copiedUpTo = 0;  // bytes of `text` already carried into `rewritten`
    int depth = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        // Strings are skipped whole so that brackets and digits inside them don't count. A
        // backslash skips the character after it, so \" does not end the string.
        if (c == '"') {
            // Skip the string; an unterminated one is the parser's to report.
            for (++i; i < n && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '[' || c == '{') {
            if (++depth > limits.maxDepth)
                throw JsonTextError(std::string(what) + ": nested deeper than " + std::to_string(limits.maxDepth) +
                                    " levels");
        } else if (c == ']' || c == '}') {
            // A stray closer can take this below zero; the parser stops with an error at that
            // closer, so the count no longer matters after it.
            --depth;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            size_t end = i;
            bool exponent = false;
            while (end < n && IsNumberChar(text[end])) exponent |= (text[end++] | 0x20) == 'e';
            // Only a number with an exponent or very many digits can leave the range of a double.
            if (exponent || end - i > 300) {
                // strtod needs a terminating null, which a string_view does not promise.
                const std::string token(text.substr(i, end - i));
                const double value = std::strtod(token.c_str(), nullptr);
                if (std::isinf(value)) {
                    if (!rewritten) rewritten.emplace();
                    // Carries over the untouched text since the last replacement. In "[1e999, 2]"
                    // this appends "[", then the largest double, and copiedUpTo becomes 6; the
                    // tail ", 2]" follows after the loop.
                    rewritten->append(text.substr(copiedUpTo, i - copiedUpTo));
                    rewritten->append(value < 0 ? "-1.7976931348623157e308" : "1.7976931348623157e308");
                    copiedUpTo = end;
                }
            }
            // The loop's own ++i then lands on the first character after the number.
            i = end - 1;
        }
    }
    if (rewritten) rewritten->append(text.substr(copiedUpTo));
    return rewritten;
}

}  // namespace engine
