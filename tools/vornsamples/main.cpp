// The SDK's sample program, kept apart from the game (its samples wipe settings and play-time
// stores): its own persistent folder, its own backend address.
//   vornsamples --tour --headless --backend http://127.0.0.1:PORT [--data DIR] [--timeout SECONDS]
//               [--launch-notification id,channel,title,data,fireTime]
//   vornsamples --hub --headless --backend http://127.0.0.1:PORT [--data DIR] [--timeout SECONDS]
// The tour logs in, runs one call of almost every SDK feature and exits 0 only when every call that
// expects an answer got one and none failed. The hub run opens the hub scene, fetches the
// configuration and logs in through it, tracks one task by its keys, opens the notification scene
// by its button and comes back, and exits 0 when each of those did what it shows.
#include "AdSamples.h"
#include "HubSamples.h"
#include "NotificationSamples.h"
#include "SampleTour.h"

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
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
#include <functional>
#include <iostream>
#include <string>
#include <thread>

namespace {

// Returns 2 so that a caller can write return Usage(). A wrong command line thus differs from a
// run that failed, which exits with 1.
int Usage() {
    std::cerr << "usage: vornsamples --tour --headless --backend http://127.0.0.1:PORT [--data DIR] [--timeout SECONDS]\n"
                 "       [--launch-notification id,channel,title,data,fireTime]\n"
                 "       vornsamples --hub --headless --backend http://127.0.0.1:PORT [--data DIR] [--timeout SECONDS]\n";
    return 2;
}

// Steps frames of real time until `done` or `seconds` pass; true when done.
bool StepUntil(engine::Engine& engine, double seconds, const std::function<bool()>& done) {
    // The limit is real time, but each step tells the engine that 1/60 s has passed after a sleep
    // of only about 5 ms. Engine time can therefore run ahead: 200 steps in one real second would
    // be about 3.3 engine seconds.
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
        if (done()) return true;
        engine.Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Asks once more because the last step may have met the condition just as the time ran out. A
    // condition that is always false turns the function into a plain wait.
    return done();
}

// Stores a builder under each scene name. It has to run before the first LoadSampleScene, which
// finds scenes by these names.
void RegisterSampleScenes() {
    using engine::SceneManager;
    SceneManager::Register(samples::kHubScene, [](engine::Scene&) {
        auto* hubObject = engine::GameObject::Create("Hub");
        hubObject->AddComponent<samples::MainSampleController>();
        hubObject->AddComponent<samples::VornDurationSample>();
        hubObject->AddComponent<samples::Test>();
        hubObject->AddComponent<samples::TestSetting>();
    });
    SceneManager::Register(samples::kNotificationScene, [](engine::Scene&) {
        auto* scene = engine::GameObject::Create("Notifications");
        scene->AddComponent<samples::SendNotificationController>();
        scene->AddComponent<samples::BackController>();
    });
    // The two networks are children of the manager's object and exist before the manager component
    // is added; the in-house controller is handed over through a field. The tour does not register
    // scenes, so it builds the same set of objects by hand in main, and a change here usually
    // belongs there too.
    SceneManager::Register(samples::kAdsScene, [](engine::Scene&) {
        auto* channel = engine::GameObject::Create("AdInhouse")->AddComponent<vorn::AdInhouseController>();
        auto* managerObject = engine::GameObject::Create("CustomAdsController");
        engine::GameObject::Create("IronSource", managerObject)->AddComponent<samples::SampleIronSourceAdsController>();
        engine::GameObject::Create("MAX", managerObject)->AddComponent<samples::SampleMAXAdsController>();
        managerObject->AddComponent<samples::CustomAdsController>()->adInhouseController = channel;
        engine::GameObject::Create("AdEvents")->AddComponent<samples::VornAdsEventController>();
        auto* buttons = engine::GameObject::Create("TestAds");
        buttons->AddComponent<samples::TestAdsController>();
        buttons->AddComponent<samples::BackController>();
    });
    SceneManager::Register(samples::kLeaderboardScene, [](engine::Scene&) {
        auto* scene = engine::GameObject::Create("Leaderboard");
        scene->AddComponent<samples::LeaderboardController>();
        scene->AddComponent<samples::BackController>();
    });
}

// Walks from the hub to the notification scene, back, on to the leaderboard and back again. Apart
// from a missing first controller, a failed step does not stop the run: its result is kept in a
// flag and judged at the end, so one run reports on all the steps.
int RunHub(engine::Engine& engine, double timeout) {
    RegisterSampleScenes();
    samples::LoadSampleScene(samples::kHubScene);
    // Looks the controller up afresh each time, since opening another scene destroys the hub and
    // coming back builds a new one.
    auto hubController = [] { return engine::FindObjectOfType<samples::MainSampleController>(); };
    // The condition is never true, so this simply runs frames for 0.2 s to let the scene load
    // before the lookup.
    StepUntil(engine, 0.2, [] { return false; });
    auto* controller = hubController();
    if (!controller) {
        std::cerr << "hub: the hub scene has no controller\n";
        return 1;
    }
    controller->GetVornConfig();
    // The login is recognised by the text the hub shows, so this string must match what the
    // controller writes. On a timeout the run goes on with logged false.
    const bool logged = StepUntil(engine, timeout, [&] { return controller->gameUI.txtLoginStatus == "Vorn Logged"; });
    auto* duration = engine::FindObjectOfType<samples::VornDurationSample>();
    // Gives the revenue text up to two seconds to appear; the result is not part of the verdict.
    StepUntil(engine, 2, [&] { return !controller->gameUI.txtIAPRevenue.empty(); });
    // The order matters, as it takes one task through start, can-be-done and done. The frames
    // before each key keep the three apart in time.
    for (const char* key : {"s", "c", "e"}) {
        StepUntil(engine, 0.2, [] { return false; });
        if (duration) duration->OnKey(key);
    }
    std::cout << "hub: " << controller->gameUI.txtLoginStatus << " | " << controller->gameUI.txtUpdateMessage << " | "
              << controller->gameUI.txtDeviceId << " | " << controller->gameUI.txtSdkVersion << "\n";
    // Read before leaving the hub, because the duration component goes with that scene. A missing
    // component counts as 0 tasks and fails the check for 3 at the end.
    const int tasks = duration ? duration->taskIndex : 0;
    if (duration)
        for (const auto& line : duration->lines) std::cout << "duration: " << line << "\n";

    // Taken as a plain value now, since the text belongs to a controller that is about to be
    // destroyed.
    const bool updateShown = !controller->gameUI.txtUpdateMessage.empty();
    // The notification scene by its button (the hub and its controller go), then back to the hub by
    // the back button.
    controller->gameUI.btnNotification();
    // The button replaces the scene, so the old pointer must not be used again.
    controller = nullptr;
    samples::SendNotificationController* sender = nullptr;
    // The sender writes its txtId when SendNotification reports back, and "1" is the id it passes.
    // The component's mere presence is not enough.
    const bool sent = StepUntil(engine, 3, [&] {
        sender = engine::FindObjectOfType<samples::SendNotificationController>();
        return sender && sender->txtId == "1";
    });
    std::cout << "notification scene: " << (sent ? "notification 1 sent" : "nothing sent") << "\n";
    if (auto* back = engine::FindObjectOfType<samples::BackController>()) back->btnBack();
    // Both halves are needed: the notification scene must be gone and a hub controller present, so
    // a moment in the middle of the change does not pass as a return.
    const bool backHome = StepUntil(engine, 2, [&] {
        return !engine::FindObjectOfType<samples::SendNotificationController>() && hubController();
    });
    std::cout << "back: " << (backHome ? "the hub is open again" : "the hub did not come back") << "\n";
    // The leaderboard scene: the board loads once logged in; a score that is not a number sends
    // nothing, a number updates the board.
    if (auto* hubAgain = hubController()) hubAgain->gameUI.btnLeaderboard();
    samples::LeaderboardController* board = nullptr;
    // The condition also stores the pointer it finds, so board is valid exactly when boardShown is
    // true.
    const bool boardShown = StepUntil(engine, 5, [&] {
        board = engine::FindObjectOfType<samples::LeaderboardController>();
        return board != nullptr;
    });
    StepUntil(engine, 1, [] { return false; });  // its first load
    bool scored = false;
    if (boardShown) {
        // The first text is not a whole number and should send nothing; the second is a valid
        // score, and it is the one the wait below looks for.
        board->inputScore = "12x";
        board->btnUpdateScore();
        board->inputScore = "987654";
        board->btnUpdateScore();
        // Waits for the board to reload with the new score. The searched text includes the
        // separator because lines have the form "name - score".
        scored = StepUntil(engine, 5, [&] { return board->txtLeaderboard.find(" - 987654") != std::string::npos; });
        std::cout << "leaderboard:\n" << board->txtLeaderboard;
    }
    if (auto* back = engine::FindObjectOfType<samples::BackController>()) back->btnBack();
    StepUntil(engine, 2, [&] { return hubController() != nullptr; });
    if (auto* core = vorn::VornCoreBase::GetInstance()) {
        // Queued events are pushed out and waited for before the process ends; otherwise those
        // still in the queue could be lost on exit.
        core->SendAllEventQueues();
        core->WaitForBackgroundSends();
    }
    StepUntil(engine, 0.5, [] { return false; });
    // A single false flag fails the run. The line printed below shows the separate values, so the
    // step that broke can be told from the output.
    const bool ok = logged && updateShown && tasks == 3 && sent && backHome && boardShown && scored;
    if (!ok)
        std::cerr << "hub: logged " << logged << ", tasks " << tasks << ", sent " << sent << ", back " << backHome << ", board "
                  << boardShown << ", scored " << scored << "\n";
    return ok ? 0 : 1;
}

}  // namespace

// Checks the command line first, then sets up storage, engine and hosts, and only then creates the
// core. The hub run branches off at that point; the rest is the tour: log in, send the calls, wait
// for the answers, show one ad and report.
int main(int argc, char** argv) {
    bool tour = false, hub = false, headless = false;
    std::string backend;
    std::filesystem::path data = std::filesystem::current_path() / "vorn_samples_data";
    double timeout = 30;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the option's value and moves i past it, so the loop does not read the value as an
        // option. With --data as the last argument it returns null, which leads to the usage text.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--tour") tour = true;
        else if (arg == "--hub") hub = true;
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
            // A missing value and one that cannot be parsed both end up as an empty optional, so
            // one test covers them.
            const auto intent = v ? platform::LocalNotifications::ParseLaunchSetting(v) : std::nullopt;
            if (!intent) return Usage();
            platform::LocalNotifications::SetLaunchIntent(intent);
        } else if (arg == "--timeout") {
            const char* v = next();
            if (!v) return Usage();
            timeout = std::atof(v);
            // atof gives 0 for text that is not a number, so "abc" is refused along with zero and
            // negative values. Writing the range as a negated condition also refuses NaN, for
            // which every comparison is false.
            if (!(timeout > 0 && timeout <= 600)) return Usage();
        } else {
            return Usage();
        }
    }
    // Equal flags mean that neither mode or both were given; exactly one is required, together
    // with --headless.
    if (tour == hub || !headless) {
        std::cerr << "the samples run headless: pass --tour --headless or --hub --headless\n";
        return Usage();
    }
    const auto url = platform::ParseUrl(backend);
    // Plain http is accepted only for a loopback host; any other host needs https.
    if (!url || (url->scheme != "https" && !(url->scheme == "http" && platform::IsLoopbackHost(url->host)))) {
        std::cerr << "--backend must be an https address, or http on this machine\n";
        return 2;
    }

    std::error_code ec;
    std::filesystem::create_directories(data, ec);
    // The folder and the settings store are set before the engine and the components are created,
    // so that their first reads and writes already go to this run's own data.
    engine::Files::SetPersistentDataPath(data);
    engine::Settings::Instance().Open(data);
    engine::Engine engine;
    engine::ui::Screen::SetSize(1080, 1920);  // a portrait phone
    platform::HttpGlobalInit();
    // Points all SDK hosts at the one backend, before the core exists and can make a request.
    vorn::DomainHelper::SetBaseHosts(vorn::HostSet::AllAt(backend));

    auto* coreObject = engine::GameObject::Create("VornObject");
    auto* core = coreObject->AddComponent<vorn::VornCore>();
    core->SetAppId("vorn-samples");
    core->SetLogRuntime(true);
    if (hub) return RunHub(engine, timeout);
    auto* sample = engine::GameObject::Create("VornSample")->AddComponent<samples::VornSample>();
    engine::GameObject::Create("Notifications")->AddComponent<samples::SendNotificationController>();
    vorn::NotificationManager::OnLog.Subscribe([](const std::string& line) { engine::Log().info("[notification] {}", line); });

    // One clock covers both the login and the answers: with a timeout of 30, a login that takes 10
    // seconds leaves 20 for the calls.
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    bool toured = false;
    while (elapsed() < timeout) {
        engine.Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The tour starts on the first frame that finds the core logged in; the flag keeps it from
        // being sent again on later frames.
        if (!toured && core->IsLoggedIn()) {
            // The click report reads the notification that opened this run (a logged-in core sends it at once).
            engine::GameObject::Create("NotificationManager")->AddComponent<vorn::NotificationManager>();
            sample->Sample();
            toured = true;
        }
        // The count is also 0 before anything has been asked, so it means finished only once the
        // tour has been sent.
        if (toured && sample->Pending() <= 0) break;
    }
    if (!toured) {
        std::cerr << "tour: the SDK never logged in\n";
        return 1;
    }
    // The in-house ad scene: its channel preloads after the login, then one image ad is asked for
    // through the scene's ad manager (two placeholder networks that are never ready).
    bool adShown = false;
    // If calls are still open after the timeout, the ad part is skipped. adShown then stays false
    // and the run ends with 1.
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
        // Waits up to 15 seconds for the preload, beyond what --timeout allows, and asks for the
        // ad afterwards whether it is ready or not.
        while (elapsed() < adsStart + 15 && !channel->IsInterstitialAdsReady()) {
            engine.Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        buttons->ShowInterstitial();
        // The limit counts from adsStart, not from the request: an ad ready after 2 seconds has 18
        // left to open, one ready after 15 has 5.
        while (elapsed() < adsStart + 20 && !adShown) {
            engine.Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // rfind with position 0 tests whether the line starts with the text. The old value is
            // kept in the expression, so later lines cannot reset it.
            for (const auto& line : events->lines) adShown = adShown || line.rfind("Opened Ad: ", 0) == 0;
        }
        for (int i = 0; i < 60; ++i) engine.Step(1.0 / 60);  // the show report goes out
        std::cout << "ad scene: " << (adShown ? "the in-house image ad opened" : "no in-house ad opened") << "\n";
    }
    // The logs go out before the tour reports.
    core->SendAllEventQueues();
    // Must follow the send above, so that the background work is over before the counts are
    // printed; the 30 steps after it give the engine another half second of its own time.
    core->WaitForBackgroundSends();
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);
    std::cout << "tour: " << sample->Answered() << " calls answered, " << sample->Failures().size() << " failed, "
              << sample->Pending() << " unanswered\n";
    for (const auto& f : sample->Failures()) std::cout << "  failed: " << f << "\n";
    // Success needs all three: no failure, nothing pending and the ad opened.
    return sample->Failures().empty() && sample->Pending() == 0 && adShown ? 0 : 1;
}
