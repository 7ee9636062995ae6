// The SDK's sample program, kept apart from the game (its samples wipe settings and play-time
// stores): its own persistent folder, its own backend address.
//   vornsamples --tour --headless --backend http://127.0.0.1:PORT [--data DIR] [--timeout SECONDS]
// The tour logs in, runs one call of almost every SDK feature and exits 0 only when every call that
// expects an answer got one and none failed.
#include "SampleTour.h"

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "platform/DeviceInfo.h"
#include "platform/HttpClient.h"
#include "sdk/DomainHelper.h"
#include "sdk/VornCore.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

namespace {

int Usage() {
    std::cerr << "usage: vornsamples --tour --headless --backend http://127.0.0.1:PORT [--data DIR] [--timeout SECONDS]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool tour = false, headless = false;
    std::string backend;
    std::filesystem::path data = std::filesystem::current_path() / "vorn_samples_data";
    double timeout = 30;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--tour") tour = true;
        else if (arg == "--headless") headless = true;
        else if (arg == "--backend") {
            const char* v = next();
            if (!v) return Usage();
            backend = v;
        } else if (arg == "--data") {
            const char* v = next();
            if (!v) return Usage();
            data = v;
        } else if (arg == "--timeout") {
            const char* v = next();
            if (!v) return Usage();
            timeout = std::atof(v);
            if (!(timeout > 0 && timeout <= 600)) return Usage();
        } else {
            return Usage();
        }
    }
    if (!tour || !headless) {
        std::cerr << "only the headless API tour is built: pass --tour --headless\n";
        return Usage();
    }
    const auto url = platform::ParseUrl(backend);
    if (!url || (url->scheme != "https" && !(url->scheme == "http" && platform::IsLoopbackHost(url->host)))) {
        std::cerr << "--backend must be an https address, or http on this machine\n";
        return 2;
    }

    std::error_code ec;
    std::filesystem::create_directories(data, ec);
    engine::Files::SetPersistentDataPath(data);
    engine::Settings::Instance().Open(data);
    engine::Engine engine;
    platform::HttpGlobalInit();
    vorn::DomainHelper::SetBaseHosts(vorn::HostSet::AllAt(backend));

    auto* coreObject = engine::GameObject::Create("VornObject");
    auto* core = coreObject->AddComponent<vorn::VornCore>();
    core->SetAppId("vorn-samples");
    core->SetLogRuntime(true);
    auto* sample = engine::GameObject::Create("VornSample")->AddComponent<samples::VornSample>();

    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    bool toured = false;
    while (elapsed() < timeout) {
        engine.Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!toured && core->IsLoggedIn()) {
            sample->Sample();
            toured = true;
        }
        if (toured && sample->Pending() <= 0) break;
    }
    if (!toured) {
        std::cerr << "tour: the SDK never logged in\n";
        return 1;
    }
    // The logs go out before the tour reports.
    core->SendAllEventQueues();
    core->WaitForBackgroundSends();
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);
    std::cout << "tour: " << sample->Answered() << " calls answered, " << sample->Failures().size() << " failed, "
              << sample->Pending() << " unanswered\n";
    for (const auto& f : sample->Failures()) std::cout << "  failed: " << f << "\n";
    return sample->Failures().empty() && sample->Pending() == 0 ? 0 : 1;
}
