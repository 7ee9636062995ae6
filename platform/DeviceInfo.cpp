#include "platform/DeviceInfo.h"

#include "engine/Files.h"
#include "engine/Random.h"

#include <fmt/format.h>

namespace platform {

std::string DeviceInfo::DeviceId() {
    const auto path = engine::Files::PersistentDataPath() / kDeviceIdFile;
    if (auto text = engine::Files::ReadAll(path); text && text->size() == 32) return *text;
    unsigned char bytes[16];
    engine::CryptoRandomBytes(bytes, sizeof bytes);
    std::string id;
    for (unsigned char b : bytes) id += fmt::format("{:02x}", b);
    engine::Files::WriteAtomic(path, id);
    return id;
}

namespace {
bool g_reachable = true;
}
bool Network::IsReachable() { return g_reachable; }
void Network::SetReachable(bool reachable) { g_reachable = reachable; }

}  // namespace platform
