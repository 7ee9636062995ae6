#pragma once
// The SDK's two JSON codecs. The flat record codec writes a record's fields in declaration order
// and reads them back (absent members, and members of another kind, keep their defaults); it knows
// no maps and refuses an array at the top level. The general codec (plain nlohmann::json) also
// handles maps. A flat record lists its fields once, as a hidden friend found by the engine's codec:
// `friend constexpr auto JsonFieldList(const R*) { return std::make_tuple(Field("a", &R::a), ...); }`
#include "engine/JsonCodec.h"

#include <nlohmann/json.hpp>

#include <concepts>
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

// Throws std::out_of_range when an integer member of the record (or of a record inside it) holds
// a number that its type cannot hold (1e300, a 64-bit value in an int): such an answer is a
// decoding error, not a member of another kind.
template <class T>
void CheckRanges(const Json& j) {
    if constexpr (engine::json::JsonRecord<T>) {
        if (!j.is_object()) return;
        std::apply(
            [&](const auto&... f) {
                (
                    [&] {
                        using M = std::remove_cvref_t<decltype(std::declval<T&>().*(f.member))>;
                        const auto it = j.find(std::string(f.name));
                        if (it != j.end()) CheckRanges<M>(*it);
                    }(),
                    ...);
            },
            JsonFieldList(static_cast<const T*>(nullptr)));
    } else if constexpr (std::is_enum_v<T> || (std::is_integral_v<T> && !std::is_same_v<T, bool>)) {
        using Int = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
        if (!j.is_number()) return;
        const int64_t v = ToInt64(j);
        if (!std::in_range<Int>(v)) throw std::out_of_range("number out of range");
    }
}

template <FlatRecord T>
T FromJson(const Json& j) {
    if (!j.is_object()) throw std::runtime_error("expected a JSON object");
    CheckRanges<T>(j);
    T record;
    engine::json::ReadJsonKeeping(j, record);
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
