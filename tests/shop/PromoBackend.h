#pragma once
// The local backend as a child process on a free loopback port, with a temporary persistent folder,
// for the cross-promotion tests.
#include "../sdk/SdkTestSupport.h"
#include "engine/Files.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace shoptest {

namespace fs = std::filesystem;

// The folder of the backend's own files (its seed and request log), apart from the game's.
struct PromoBackendFiles {
    sdktest::TempDir files;
};

// The local backend serving one seed (the whole seed file's JSON).
class PromoBackend : private PromoBackendFiles, public sdktest::BackendProcess {
public:
    explicit PromoBackend(const nlohmann::json& seed)
        : sdktest::BackendProcess(files.path(), ":memory:", WriteSeed(files.path(), seed)) {}
    // The campaign list requests and reports the backend received, in order.
    nlohmann::json Reports() const { return nlohmann::json::parse(Get("/__campReports").body); }

private:
    static std::string WriteSeed(const fs::path& dir, const nlohmann::json& seed) {
        const fs::path file = dir / "seed.json";
        std::ofstream(file) << seed.dump();
        return file.string();
    }
};

// A fresh persistent folder for one test.
class PromoFolder {
public:
    PromoFolder() {
        path_ = fs::temp_directory_path() / ("promo-test-" + std::to_string(getpid()) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(path_ / "data");
        engine::Files::SetPersistentDataPath(path_ / "data");
    }
    ~PromoFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& root() const { return path_; }
    fs::path data() const { return path_ / "data"; }

private:
    fs::path path_;
};

}  // namespace shoptest
