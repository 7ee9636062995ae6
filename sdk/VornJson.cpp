#include "sdk/VornJson.h"

#include "engine/JsonText.h"

#include <charconv>
#include <cmath>

namespace vorn {

namespace flat {

Json ParseObject(const std::string& text) {
    Json j = engine::ParseJson(text, "server answer");  // throws on text that is not JSON (or too large, too deep)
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
