#pragma once
// The one way every JSON text from outside the program is read (saves, settings, configuration
// texts, templates, server answers): a text that is too large or nests too deeply is refused before
// the parser sees it, so no input can exhaust the stack or the memory; numbers beyond the range of a
// double are read as the largest double of their sign instead of failing the whole text; and error
// messages quote at most a short excerpt of the text.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

struct JsonLimits {
    static constexpr size_t kDefaultMaxBytes = 16u << 20;
    static constexpr int kDefaultMaxDepth = 128;
    size_t maxBytes = kDefaultMaxBytes;
    int maxDepth = kDefaultMaxDepth;
};

// A text that is refused: too large, too deep, or not JSON. The message names `what` and quotes
// at most a short excerpt.
class JsonTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// At most `maxChars` characters of `text`, cut at a character boundary, with bytes that are not
// UTF-8 replaced, and "... (N bytes)" when cut: safe to put in any log line or JSON text.
std::string Excerpt(std::string_view text, size_t maxChars = 100);
// `text` with every byte sequence that is not UTF-8 replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);
// Length of the UTF-8 sequence at s[i] when it is a valid one (no surrogates, no overlong forms,
// nothing above U+10FFFF); 0 otherwise.
size_t Utf8SequenceLength(std::string_view s, size_t i);
// True when `text` is UTF-8 with no surrogate code points and no overlong forms.
bool IsValidUtf8(std::string_view text);

// Writing JSON text directly, byte for byte as the JSON library's compact dump writes it.
// A text that is not UTF-8 is refused (false); `out` then holds a partial text.
bool AppendJsonString(std::string& out, std::string_view text);
void AppendJsonNumber(std::string& out, double value);

// The parser's message, with the token it quotes cut short.
std::string ShortParseError(std::string_view message);
void LogRefusedJson(const std::string& message);

// Checks the limits; returns a rewritten copy only when a number had to be clamped into range.
// Throws JsonTextError.
std::optional<std::string> PrepareJsonText(std::string_view text, std::string_view what, const JsonLimits& limits);

// Parses `text` within `limits`. Throws JsonTextError.
template <class J = nlohmann::json>
J ParseJson(std::string_view text, std::string_view what, const JsonLimits& limits = {}) {
    const std::optional<std::string> clamped = PrepareJsonText(text, what, limits);
    try {
        return clamped ? J::parse(*clamped) : J::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw JsonTextError(std::string(what) + ": not valid JSON (" + ShortParseError(e.what()) + ")");
    }
}

// As ParseJson, but logs the refusal (one line) and returns nothing instead of throwing.
template <class J = nlohmann::json>
std::optional<J> TryParseJson(std::string_view text, std::string_view what, const JsonLimits& limits = {}) {
    try {
        return ParseJson<J>(text, what, limits);
    } catch (const JsonTextError& e) {
        LogRefusedJson(e.what());
        return std::nullopt;
    }
}

}  // namespace engine
