#pragma once
// "test_ids": the device identifiers of test devices.
#include "records/JsonCodec.h"

#include <string>
#include <vector>

namespace game {

class TestIdCollection {
public:
    std::vector<std::string> ids;
};

template <>
struct JsonFields<TestIdCollection> {
    static constexpr auto list = std::make_tuple(Field("ids", &TestIdCollection::ids));
};

}  // namespace game
