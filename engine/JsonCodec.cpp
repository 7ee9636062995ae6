#include "engine/JsonCodec.h"

#include "engine/JsonText.h"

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
        return engine::ParseJson<Json>(text, what);
    } catch (const engine::JsonTextError& e) {
        throw JsonFormatError(e.what());
    }
}

namespace detail {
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
        shown = got.dump();
    }
    throw JsonFormatError(path + ": expected " + expected + ", found " + shown);
}
}  // namespace detail

}  // namespace engine::json
