#pragma once
// The SDK's two JSON codecs. The flat record codec writes a record's fields in declaration order
// and reads them back (absent members keep their defaults); it knows no maps and refuses an array
// at the top level. The general codec (plain nlohmann::json) also handles maps.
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

// A record of the flat codec: writes its fields in order, reads what it finds.
template <class T>
concept FlatRecord = std::default_initializable<T> && requires(const T& c, T& m, OrderedJson& o, const Json& j) {
    c.ToFlat(o);
    m.FromFlat(j);
};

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

// Readers that leave the value alone when the member is absent or of another kind; an integer
// member holding a number out of its range throws (see ToInt).
void Get(const Json& j, const char* key, std::string& out);
void Get(const Json& j, const char* key, int& out);
void Get(const Json& j, const char* key, int64_t& out);
void Get(const Json& j, const char* key, bool& out);
void Get(const Json& j, const char* key, double& out);

// Parses a text that must hold one JSON object (throws std::runtime_error otherwise).
Json ParseObject(const std::string& text);

template <FlatRecord T>
OrderedJson ToJson(const T& record) {
    OrderedJson o = OrderedJson::object();
    record.ToFlat(o);
    return o;
}

template <FlatRecord T>
std::string Write(const T& record) {
    return ToJson(record).dump();
}

template <FlatRecord T>
T FromJson(const Json& j) {
    if (!j.is_object()) throw std::runtime_error("expected a JSON object");
    T record;
    record.FromFlat(j);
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
