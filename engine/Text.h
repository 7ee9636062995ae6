#pragma once
// Small text helpers the whole game shares: splitting, trimming, whole-text numbers, hex, and the
// readable name of a C++ type.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

// The parts between the separators, empty ones included ("a,,b," gives "a", "", "b", ""); an
// empty text has no parts.
std::vector<std::string> Split(const std::string& text, char sep);
// Without leading and trailing blanks (space, tab, line ends, form feed, vertical tab).
std::string Trim(const std::string& text);
// The number that is the whole text, in the C locale (no blanks, no "+"); none otherwise.
template <class N>
std::optional<N> ToNumber(std::string_view text) {
    N out{};
    const auto res = std::from_chars(text.data(), text.data() + text.size(), out);
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    return out;
}
inline std::optional<int> ToInt(std::string_view text) { return ToNumber<int>(text); }
// Two lower-case hex digits per byte.
std::string Hex(std::string_view bytes);
// The readable name of a type's mangled name (the mangled name itself when it cannot be read).
std::string Demangle(const char* mangled);

}  // namespace engine::text
