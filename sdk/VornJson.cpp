#include "sdk/VornJson.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace vorn {

namespace {

template <class J>
J ParseWithDepthBound(const std::string& text) {
    typename J::parser_callback_t bound = [](int depth, typename J::parse_event_t event, J&) {
        if (event == J::parse_event_t::object_start || event == J::parse_event_t::array_start) {
            if (depth >= kMaxJsonDepth) throw std::out_of_range("JSON text nested deeper than " + std::to_string(kMaxJsonDepth));
        }
        return true;
    };
    return J::parse(text, bound);
}

}  // namespace

Json ParseBounded(const std::string& text) { return ParseWithDepthBound<Json>(text); }
OrderedJson ParseBoundedOrdered(const std::string& text) { return ParseWithDepthBound<OrderedJson>(text); }

int64_t ToInt64(const Json& v) {
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) throw std::out_of_range("number out of range");
        return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
        const double d = std::trunc(v.get<double>());
        // 2^63 is exact as a double; every finite value below it converts without overflow.
        if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
            throw std::out_of_range("number out of range");
        return static_cast<int64_t>(d);
    }
    throw std::invalid_argument("not a number");
}

int ToInt(const Json& v) {
    const int64_t n = ToInt64(v);
    if (n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min()) throw std::out_of_range("number out of range");
    return static_cast<int>(n);
}

namespace flat {

Json ParseObject(const std::string& text) {
    Json j = ParseBounded(text);  // throws on text that is not JSON
    if (!j.is_object()) throw std::runtime_error("the flat record codec reads only a JSON object");
    return j;
}

}  // namespace flat

std::string FormatDouble(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

std::string FormatBool(bool value) { return value ? "True" : "False"; }

}  // namespace vorn
