#include "sdk/VornJson.h"

#include "engine/JsonText.h"

#include <charconv>
#include <cmath>

namespace vorn {

namespace flat {

void Get(const Json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_string()) out = it->get<std::string>();
    else if (it->is_null()) out.clear();
}

void Get(const Json& j, const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_number_integer()) out = static_cast<int>(it->get<int64_t>());
}

void Get(const Json& j, const char* key, int64_t& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_number_unsigned()) out = static_cast<int64_t>(it->get<uint64_t>());
    else if (it->is_number_integer()) out = it->get<int64_t>();
}

void Get(const Json& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_boolean()) out = it->get<bool>();
}

void Get(const Json& j, const char* key, double& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_number()) out = it->get<double>();
}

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
