#pragma once
// Reads of the platform's own per-application key-value store. This build has no such native
// store, so every read logs that and gives the caller's default.
#include <string>

namespace Bq::Utils {

class NativeKeyValueStore {
public:
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static int GetInt(const std::string& key, int defaultValue);
};

}  // namespace Bq::Utils
