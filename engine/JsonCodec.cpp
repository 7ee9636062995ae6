#include "engine/JsonCodec.h"

#include <charconv>
#include <cstdlib>

namespace engine::json {

double FloatForJson(float value) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
}

std::string NumberText(const Json& j) {
    if (j.is_number_integer()) return std::to_string(j.get<std::int64_t>());
    if (j.is_number_unsigned()) return std::to_string(j.get<std::uint64_t>());
    return j.dump();
}

Json ParseJsonText(const std::string& text, const std::string& what) {
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw JsonFormatError(what + ": not valid JSON (" + e.what() + ")");
    }
}

namespace detail {
void Fail(const std::string& path, const char* expected, const Json& got) {
    std::string shown = got.dump();
    if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
    throw JsonFormatError(path + ": expected " + expected + ", found " + shown);
}
}  // namespace detail

}  // namespace engine::json
