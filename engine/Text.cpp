/*
 * Stateless text helpers that split, trim, hex-encode and demangle names, callable in any order.
 */
#include "engine/Text.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine::text {

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    size_t start = 0;
    for (size_t at; (at = text.find(sep, start)) != std::string::npos; start = at + 1) parts.push_back(text.substr(start, at - start));
    // What follows the last separator is a part too: for "a," start is 2, the text's length, and
    // substr gives "".
    parts.push_back(text.substr(start));
    return parts;
}

std::string Trim(const std::string& text) {
    constexpr const char* kBlanks = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, so a byte above 127 shifts to a digit index of 0 to 15 instead of a negative one.
    for (const unsigned char b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::string Demangle(const char* mangled) {
    int status = 0;
    // The library returns a malloc buffer, so it must be released with std::free.
    const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : mangled;
}

}  // namespace engine::text
