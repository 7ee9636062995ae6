#pragma once
// The game's records and their JSON form: each record specialises JsonFields once, in this
// namespace, with `static constexpr auto list = std::make_tuple(Field("A", &T::A), ...);` and the
// engine's codec writes and reads it.
#include "engine/JsonCodec.h"

namespace game {

using engine::json::Field;
using engine::json::FloatForJson;
using engine::json::FromJson;
using engine::json::FromJsonText;
using engine::json::Json;
using engine::json::JsonFormatError;
using engine::json::JsonRecord;
using engine::json::NumberText;
using engine::json::ParseJsonText;
using engine::json::ReadJson;
using engine::json::ToJson;
using engine::json::ToJsonText;

template <class T>
struct JsonFields;

// Found by the codec through the record's namespace.
template <class T>
    requires requires { JsonFields<T>::list; }
constexpr const auto& JsonFieldList(const T*) {
    return JsonFields<T>::list;
}

}  // namespace game
