/*
 * Turns request records into JSON body text and answer bytes into checked text. Each Resolve
 * overload replaces the body of the given RequestInfo and leaves its other fields alone, so it has
 * to run before the platform request is built.
 */
#include "sdk/Serializer.h"

#include "engine/Log.h"


#include <cstdlib>

namespace vorn {

namespace {
bool IsUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        if (c < 0x80) extra = 0;
        else if ((c >> 5) == 0x6) extra = 1;
        else if ((c >> 4) == 0xe) extra = 2;
        else if ((c >> 3) == 0x1e) extra = 3;
        else return false;
        // Keeps the reads of s[i + k] below inside the string. A two-byte lead at index 4 of 5
        // bytes gives 4 + 1 >= 5 and is refused as cut off.
        if (i + extra >= s.size() && extra > 0) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        i += extra + 1;
    }
    return true;
}
}  // namespace

std::optional<std::string> StringFormatter::Deserialize(const std::string& bytes) {
    // Gives an engaged optional holding "", not an empty optional, so a caller can tell this from
    // a decoding exception.
    if (bytes.empty() || !IsUtf8(bytes)) return std::string();
    return bytes;
}

void LogDeserializeFailure(const std::string& typeName, const std::string& message) {
    engine::Log().error("Failed to VornSerializer Deserialize {} error: ${}", typeName, message);
}

std::string EventBatchBody(const std::vector<EventItem>& events) {
    OrderedJson list = OrderedJson::array();
    for (const auto& e : events) list.push_back(e.ToJson());
    return list.dump();
}

void VornRequestResolver::Resolve(RequestInfo& requestInfo, const std::vector<EventItem>& events) {
    requestInfo.SetBodyRaw(EventBatchBody(events));
}

void VornRequestResolver::Resolve(RequestInfo& requestInfo, const LoginInfo& loginInfo) {
    requestInfo.SetBodyRaw(flat::Write(loginInfo));
}

void VornRequestResolver::Resolve(RequestInfo& requestInfo, const ISerializableObject& record) {
    requestInfo.SetBodyRaw(record.ToFlatJson().dump());
}

}  // namespace vorn
