#include "sdk/VornJson.h"

#include "engine/JsonText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace vorn {

namespace {

// The engine's bounded reading of outside JSON (size, depth, numbers beyond a double), with the
// SDK's own depth.
template <class J>
J ParseWithDepthBound(const std::string& text) {
    engine::JsonLimits limits;
    limits.maxDepth = kMaxJsonDepth;
    try {
        return engine::ParseJson<J>(text, "server answer", limits);
    } catch (const engine::JsonTextError& e) {
        // The parser's own message quotes the text around the fault, which may be a token.
        const std::string message = e.what();
        if (message.find("not valid JSON") != std::string::npos) throw DecodeError("the answer is not valid JSON");
        throw DecodeError(message);  // a limit: its size or depth, no text of the answer
    }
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

const char* KindName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "a list";
        case Json::value_t::string: return "a text";
        case Json::value_t::boolean: return "true or false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "a whole number";
        case Json::value_t::number_float: return "a number with a fraction";
        default: return "something else";
    }
}

std::string DescribeFailure(const std::exception& e) {
    if (dynamic_cast<const DecodeError*>(&e) || dynamic_cast<const std::out_of_range*>(&e) ||
        dynamic_cast<const std::invalid_argument*>(&e))
        return e.what();
    if (const auto* j = dynamic_cast<const nlohmann::json::exception*>(&e)) return "JSON error " + std::to_string(j->id);
    if (dynamic_cast<const engine::JsonTextError*>(&e)) return "the text is not valid JSON";
    const std::string message = e.what();
    // The engine codec's message ends with an excerpt of what it found.
    if (const auto found = message.find(", found "); found != std::string::npos) return message.substr(0, found);
    return message;
}

void FailKind(const std::string& path, const char* expected, const Json& found) {
    throw DecodeError((path.empty() ? std::string("the answer") : "member " + path) + ": expected " + expected + ", found " +
                      KindName(found));
}

namespace flat {

Json ParseObject(const std::string& text) {
    Json j = ParseBounded(text);  // throws on text that is not JSON
    if (!j.is_object()) FailKind("", "an object", j);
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
