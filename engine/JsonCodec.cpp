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
std::string PathText(const PathPart& path) {
    if (!path.parent) return path.root ? *path.root : std::string();
    std::string out = PathText(*path.parent);
    if (!path.member.empty()) {
        out += '.';
        out += path.member;
    } else {
        out += '[';
        out += std::to_string(path.index);
        out += ']';
    }
    return out;
}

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
