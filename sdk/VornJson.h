#pragma once
// The SDK's two JSON codecs. The flat record codec writes a record's fields in declaration order
// and reads them back (absent members keep their defaults; a member of another kind makes the
// whole text a decoding failure, so a refusal can never read as an empty success); it knows
// no maps and refuses an array at the top level. The general codec (plain nlohmann::json) also
// handles maps. A flat record lists its fields once, as a hidden friend found by the engine's codec:
// `friend constexpr auto JsonFieldList(const R*) { return std::make_tuple(Field("a", &R::a), ...); }`
#include "engine/JsonCodec.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <concepts>
#include <limits>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorn {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;
using engine::json::Field;

// A record of the flat codec: writes its fields in order, reads what it finds.
template <class T>
concept FlatRecord = std::default_initializable<T> && engine::json::JsonRecord<T>;

// Texts from outside (answers, the kept-events file, logged bodies) nest at most this deep; a
// deeper text is refused as unreadable instead of being walked without a bound.
constexpr int kMaxJsonDepth = 64;
// Parses with that bound (throws like Json::parse on bad text, or on too deep a text).
Json ParseBounded(const std::string& text);
OrderedJson ParseBoundedOrdered(const std::string& text);

// A JSON number as a whole number of the target's range: an integer, or a float whose whole part
// fits. Anything outside the range (1e300, a 64-bit id in an int) is a decoding error
// (std::out_of_range); a value that is not a number is a std::invalid_argument.
int64_t ToInt64(const Json& value);
int ToInt(const Json& value);

// A decoding failure. Its text names the member and the kinds expected and found, never a value:
// an answer's values can be tokens, codes or addresses, and failures are logged.
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "a text", "a number", ... for a JSON value's kind.
const char* KindName(const Json& value);
// An exception's text fit for a log line: decoding errors as they are, the JSON library's own
// messages (which quote the text they stopped at) by their number only.
std::string DescribeFailure(const std::exception& e);
[[noreturn]] void FailKind(const std::string& path, const char* expected, const Json& found);

namespace flat {

// Parses a text that must hold one JSON object (throws std::runtime_error otherwise).
Json ParseObject(const std::string& text);

template <FlatRecord T>
OrderedJson ToJson(const T& record) {
    return engine::json::ToJson(record);
}

template <FlatRecord T>
std::string Write(const T& record) {
    return ToJson(record).dump();
}

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
}  // namespace detail

// Reads `j` into `out` strictly: absent members keep their values, null clears a text and keeps a
// record; anything else of another kind throws DecodeError, and an integer that its member cannot
// hold throws std::out_of_range.
template <class T>
void ReadStrict(const Json& j, T& out, const std::string& path) {
    if constexpr (engine::json::JsonRecord<T>) {
        if (j.is_null()) return;
        if (!j.is_object()) FailKind(path, "an object", j);
        std::apply(
            [&](const auto&... f) {
                (
                    [&] {
                        const auto it = j.find(std::string(f.name));
                        if (it != j.end()) ReadStrict(*it, out.*(f.member), path.empty() ? std::string(f.name) : path + "." + std::string(f.name));
                    }(),
                    ...);
            },
            JsonFieldList(static_cast<const T*>(nullptr)));
    } else if constexpr (detail::IsVector<T>::value) {
        out.clear();
        if (j.is_null()) return;
        if (!j.is_array()) FailKind(path, "a list", j);
        out.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            typename T::value_type e{};
            ReadStrict(j[i], e, path + "[" + std::to_string(i) + "]");
            out.push_back(std::move(e));
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) FailKind(path, "true or false", j);
        out = j.template get<bool>();
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) FailKind(path, "a number", j);
        const double d = j.template get<double>();
        if (!(d >= -static_cast<double>(std::numeric_limits<T>::max()) && d <= static_cast<double>(std::numeric_limits<T>::max())))
            throw std::out_of_range("number out of range");
        out = static_cast<T>(d);
    } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
        using Int = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
        if (!j.is_number()) FailKind(path, "a whole number", j);
        // A whole number written with a fraction or an exponent is read when it fits (1e300 does
        // not); a true fraction is a member of another kind.
        if (j.is_number_float() && std::trunc(j.template get<double>()) != j.template get<double>())
            FailKind(path, "a whole number", j);
        const int64_t v = ToInt64(j);
        if (!std::in_range<Int>(v)) throw std::out_of_range("number out of range");
        out = static_cast<T>(v);
    } else {
        static_assert(std::is_same_v<T, std::string>, "no JSON form for this member type");
        if (j.is_string()) out = j.template get<std::string>();
        else if (j.is_null()) out.clear();
        else FailKind(path, "a text", j);
    }
}

template <FlatRecord T>
T FromJson(const Json& j) {
    if (!j.is_object()) FailKind("the answer", "an object", j);
    T record;
    ReadStrict(j, record, "");
    return record;
}

template <FlatRecord T>
T Read(const std::string& text) {
    return FromJson<T>(ParseObject(text));
}

}  // namespace flat

// Top-level arrays through the {"Items": [...]} wrapper, as the flat codec needs them.
namespace JsonHelper {

template <FlatRecord T>
std::vector<T> ArrayFromJson(const std::string& json) {
    const Json wrapped = flat::ParseObject("{ \"Items\": " + json + "}");
    std::vector<T> out;
    auto it = wrapped.find("Items");
    if (it == wrapped.end() || !it->is_array()) return out;
    for (const auto& element : *it) out.push_back(flat::FromJson<T>(element));
    return out;
}

template <FlatRecord T>
std::string ArrayToJsonString(const std::vector<T>& items) {
    OrderedJson list = OrderedJson::array();
    for (const auto& item : items) list.push_back(flat::ToJson(item));
    OrderedJson wrapper = OrderedJson::object();
    wrapper["Items"] = std::move(list);
    return wrapper.dump();
}

}  // namespace JsonHelper

// Numbers as wire text, always in the C locale: decimal integers, doubles with up to 15
// significant digits ("0.1", "1234.5", "1e+20").
std::string FormatDouble(double value);
std::string FormatBool(bool value);  // "True" / "False"

}  // namespace vorn
