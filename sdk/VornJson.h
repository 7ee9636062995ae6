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
#include <vector>

namespace vorn {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;
using engine::json::Field;

// A record of the flat codec: writes its fields in order, reads what it finds.
template <class T>
concept FlatRecord = std::default_initializable<T> && engine::json::JsonRecord<T>;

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

template <FlatRecord T>
T FromJson(const Json& j) {
    if (!j.is_object()) throw std::runtime_error("expected a JSON object");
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
