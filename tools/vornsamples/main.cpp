// The SDK's sample program, kept apart from the game (its samples wipe settings and play-time
// stores): its own persistent folder, its own backend address.
//   vornsamples --tour --headless --backend http://127.0.0.1:PORT [--data DIR] [--timeout SECONDS]
//               [--launch-notification id,channel,title,data,fireTime]
// The tour logs in, runs one call of almost every SDK feature and exits 0 only when every call that
// expects an answer got one and none failed.
#include "AdSamples.h"
#include "NotificationSamples.h"
#include "SampleTour.h"

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/ui/Canvas.h"
#include "platform/DeviceInfo.h"
#include "platform/HttpClient.h"
#include "platform/LocalNotifications.h"
#include "sdk/NotificationManager.h"
#include "sdk/DomainHelper.h"
#include "sdk/VornCore.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

namespace {

int Usage() {
    std::cerr << "usage: vornsamples --tour --headless --backend http://127.0.0.1:PORT [--data DIR] [--timeout SECONDS]\n"
                 "       [--launch-notification id,channel,title,data,fireTime]\n";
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
        } else if (arg == "--launch-notification") {
            const char* v = next();
            const auto intent = v ? platform::LocalNotifications::ParseLaunchSetting(v) : std::nullopt;
            if (!intent) return Usage();
            platform::LocalNotifications::SetLaunchIntent(intent);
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
    engine::ui::Screen::SetSize(1080, 1920);  // a portrait phone
    platform::HttpGlobalInit();
    vorn::DomainHelper::SetBaseHosts(vorn::HostSet::AllAt(backend));

    auto* coreObject = engine::GameObject::Create("VornObject");
    auto* core = coreObject->AddComponent<vorn::VornCore>();
    core->SetAppId("vorn-samples");
    core->SetLogRuntime(true);
    auto* sample = engine::GameObject::Create("VornSample")->AddComponent<samples::VornSample>();
    engine::GameObject::Create("Notifications")->AddComponent<samples::SendNotificationController>();
    vorn::NotificationManager::OnLog.Subscribe([](const std::string& line) { engine::Log().info("[notification] {}", line); });

    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    bool toured = false;
    while (elapsed() < timeout) {
        engine.Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!toured && core->IsLoggedIn()) {
            // The click report reads the notification that opened this run (a logged-in core sends it at once).
            engine::GameObject::Create("NotificationManager")->AddComponent<vorn::NotificationManager>();
            sample->Sample();
            toured = true;
        }
        if (toured && sample->Pending() <= 0) break;
    }
    if (!toured) {
        std::cerr << "tour: the SDK never logged in\n";
        return 1;
    }
    // The in-house ad scene: its channel preloads after the login, then one image ad is asked for
    // through the scene's ad manager (two placeholder networks that are never ready).
    bool adShown = false;
    if (sample->Pending() <= 0) {
        auto* channel = engine::GameObject::Create("AdInhouse")->AddComponent<vorn::AdInhouseController>();
        auto* managerObject = engine::GameObject::Create("CustomAdsController");
        engine::GameObject::Create("IronSource", managerObject)->AddComponent<samples::SampleIronSourceAdsController>();
        engine::GameObject::Create("MAX", managerObject)->AddComponent<samples::SampleMAXAdsController>();
        auto* manager = managerObject->AddComponent<samples::CustomAdsController>();
        manager->adInhouseController = channel;
        auto* events = engine::GameObject::Create("AdEvents")->AddComponent<samples::VornAdsEventController>();
        auto* buttons = engine::GameObject::Create("TestAds")->AddComponent<samples::TestAdsController>();
        const double adsStart = elapsed();
        while (elapsed() < adsStart + 15 && !channel->IsInterstitialAdsReady()) {
            engine.Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        buttons->ShowInterstitial();
        while (elapsed() < adsStart + 20 && !adShown) {
            engine.Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            for (const auto& line : events->lines) adShown = adShown || line.rfind("Opened Ad: ", 0) == 0;
        }
        for (int i = 0; i < 60; ++i) engine.Step(1.0 / 60);  // the show report goes out
        std::cout << "ad scene: " << (adShown ? "the in-house image ad opened" : "no in-house ad opened") << "\n";
    }
    // The logs go out before the tour reports.
    core->SendAllEventQueues();
    core->WaitForBackgroundSends();
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);
    std::cout << "tour: " << sample->Answered() << " calls answered, " << sample->Failures().size() << " failed, "
              << sample->Pending() << " unanswered\n";
    for (const auto& f : sample->Failures()) std::cout << "  failed: " << f << "\n";
    return sample->Failures().empty() && sample->Pending() == 0 && adShown ? 0 : 1;
}
