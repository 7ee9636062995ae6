/*
 * Both getters log the key and return the caller's default, so the result alone cannot tell a
 * caller that no stored value was read.
 */
#include "foundation/NativeKeyValueStore.h"

#include "engine/Log.h"

namespace Bq::Utils {

std::string NativeKeyValueStore::GetString(const std::string& key, const std::string& defaultValue) {
    engine::Log().info("native key-value store missing: {} reads as its default", key);
    return defaultValue;
}

int NativeKeyValueStore::GetInt(const std::string& key, int defaultValue) {
    engine::Log().info("native key-value store missing: {} reads as its default", key);
    return defaultValue;
}

}  // namespace Bq::Utils
