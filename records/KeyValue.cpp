/*
 * Turns the text sides of key-value pairs into numbers: blanks and a plus sign are trimmed, the
 * rest is converted, and failure throws KeyValueFormatError.
 */
#include "records/KeyValue.h"

#include "engine/Text.h"

#include <string_view>

namespace game::keyvalue {

namespace {

// Decimal text as the content and saves write it: optional surrounding blanks, an optional sign.
std::string_view Trimmed(const std::string& text) {
    // The view borrows the caller's text and must not outlive it.
    std::string_view v(text);
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    // A plus before a minus stays, so "+-5" is not turned into "-5"; a lone "+" stays too.
    if (v.size() > 1 && v.front() == '+' && v[1] != '-') v.remove_prefix(1);
    return v;
}

template <class N>
N Parse(const std::string& text, const char* side, const char* kind) {
    const std::string_view v = Trimmed(text);
    const auto out = engine::text::ToNumber<N>(v);
    // Quotes the text as it was before trimming, so the faulty entry can be found in the content.
    if (!out) throw KeyValueFormatError(std::string("KeyValue ") + side + " \"" + text + "\" is not " + kind);
    return *out;
}

}  // namespace

int ParseInt(const std::string& text, const char* side) { return Parse<int>(text, side, "a 32-bit integer"); }
float ParseFloat(const std::string& text, const char* side) { return Parse<float>(text, side, "a number"); }
double ParseDouble(const std::string& text, const char* side) { return Parse<double>(text, side, "a number"); }

}  // namespace game::keyvalue
