#pragma once
// A pair of texts, the element of reward lists, requirements, costs and many saved lists; numbers
// are kept as decimal text. And the item-chain row of "Info_Max_Level".
#include "records/JsonCodec.h"

#include <stdexcept>
#include <string>

namespace game {

// A KeyValue side that should hold a number but does not. Callers do not guard it: it is a
// content or save fault, and the message names the text and the side.
class KeyValueFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

namespace keyvalue {
int ParseInt(const std::string& text, const char* side);
float ParseFloat(const std::string& text, const char* side);
double ParseDouble(const std::string& text, const char* side);
}  // namespace keyvalue

class KeyValue {
public:
    std::string Key;
    std::string Value;

    KeyValue() = default;
    KeyValue(std::string key, std::string value) : Key(std::move(key)), Value(std::move(value)) {}

    int GetKeyToInt() const { return keyvalue::ParseInt(Key, "Key"); }
    float GetKeyToFloat() const { return keyvalue::ParseFloat(Key, "Key"); }
    int GetValueToInt() const { return keyvalue::ParseInt(Value, "Value"); }
    float GetValueToFloat() const { return keyvalue::ParseFloat(Value, "Value"); }
    double GetValueToDouble() const { return keyvalue::ParseDouble(Value, "Value"); }

    bool operator==(const KeyValue&) const = default;
};

class KeyValueMaxLevel {
public:
    std::string Key;    // the chain's ItemTypeID as decimal text
    std::string Value;  // the chain's item ids, comma-separated, lowest level first
    std::string Source; // comma-separated sources: item ids (with "_") or icon names
    int LevelThreshold = 0;

    KeyValueMaxLevel() = default;
    KeyValueMaxLevel(std::string key, std::string value) : Key(std::move(key)), Value(std::move(value)) {}

    int GetKeyToInt() const { return keyvalue::ParseInt(Key, "Key"); }
    float GetKeyToFloat() const { return keyvalue::ParseFloat(Key, "Key"); }
    int GetValueToInt() const { return keyvalue::ParseInt(Value, "Value"); }
    float GetValueToFloat() const { return keyvalue::ParseFloat(Value, "Value"); }

    bool operator==(const KeyValueMaxLevel&) const = default;
};

template <>
struct JsonFields<KeyValue> {
    static constexpr auto list = std::make_tuple(Field("Key", &KeyValue::Key), Field("Value", &KeyValue::Value));
};

template <>
struct JsonFields<KeyValueMaxLevel> {
    static constexpr auto list =
        std::make_tuple(Field("Key", &KeyValueMaxLevel::Key), Field("Value", &KeyValueMaxLevel::Value),
                        Field("Source", &KeyValueMaxLevel::Source),
                        Field("LevelThreshold", &KeyValueMaxLevel::LevelThreshold));
};

}  // namespace game
