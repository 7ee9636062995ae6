#include "app/GameApp.h"
#include "app/DemoScreen.h"
#include "app/SdlAudioBackend.h"
#include "app/ScriptRunner.h"
#include "app/OffscreenTarget.h"
#include "app/SdlRenderer.h"
#include "app/Subsystems.h"
#include "app/Window.h"
#include "platform/CloudServices.h"
#include "platform/FacebookSession.h"
#include "engine/Engine.h"
#include "engine/Audio.h"
#include "engine/Files.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/Sprites.h"
#include "engine/Templates.h"
#include "engine/Touch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Events.h"
#include "engine/ui/Frame.h"
#include "foundation/DataController.h"
#include "foundation/Startup.h"
#include "sdk/VornInitialization.h"
#include "platform/AdMediation.h"
#include "platform/DeviceInfo.h"
#include "progression/Tutorials.h"
#include "shop/ShopServices.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>

namespace {
std::unique_ptr<engine::IClock> MakeClock(const Options& o) {
    engine::SystemClock system;
    const engine::DateTime start =
        o.fakeNow ? *engine::DateTime::Parse(*o.fakeNow) : *engine::DateTime::FromEpochSeconds(system.LocalNow());
    // Headless, time follows the frames; in the window it runs at the real rate.
    // Headless, the device's zone is fixed (outside the consent band unless chosen), so a run does
    // not depend on the machine's zone.
    const int zone = static_cast<int>(std::lround(o.utcOffset.value_or(Options::kHeadlessUtcOffset) * 3600));
    if (o.headless) return std::make_unique<engine::FakeClock>(start, zone);
    if (o.fakeNow) return std::make_unique<engine::ShiftedClock>(start);
    return std::make_unique<engine::SystemClock>();
}

const engine::Color kClear{0.12f, 0.16f, 0.2f, 1};
}  // namespace

GameApp::GameApp(Options options) : options_(std::move(options)) {
    engine::SetLogLevel(options_.logLevel);
    if (!options_.dataDir.empty()) engine::Files::SetPersistentDataPath(options_.dataDir);
    if (!options_.assetsDir.empty()) engine::Files::SetDataPath(options_.assetsDir);
    engine::Localization::LoadLanguage(engine::Localization::CurrentLanguage());
    engine::Settings::Instance().Open(engine::Files::PersistentDataPath());
    engine::Random::Instance().Seed(options_.seedGiven
                                        ? options_.seed
                                        : static_cast<unsigned long long>(
                                              std::chrono::steady_clock::now().time_since_epoch().count()));
    engine_ = std::make_unique<engine::Engine>(MakeClock(options_));
    platform::Network::SetReachable(!options_.offline);
    // The sign-in and cloud services are served by the same local backend.
    if (!options_.vornBackend.empty()) platform::CloudServices::Instance().SetOrigin(options_.vornBackend);
    if (auto login = platform::FacebookSession::ParseLoginSetting(options_.facebookLogin))
        platform::FacebookSession::Instance().SetNextLogin(*login);
    if (!options_.vornBackend.empty() && !vorn::VornInitialization::SetBackendOverride(options_.vornBackend))
        engine::Log().error("--vorn-backend {} is not an accepted origin (https, or http on loopback)", options_.vornBackend);
    // The campaign server is the same local backend; PeltAdsController checks the origin again.
    game::SetCrossPromoServer(options_.vornBackend);
    // "dump record" prints the live player record once the game has loaded it.
    SetRecordDump([]() -> std::optional<std::string> {
        auto* dc = game::DataController::Instance();
        if (!dc || !dc->isInitData) return std::nullopt;
        return dc->GetGameData().ToJsonText();
    });
    auto& ads = platform::AdMediation::Instance().settings();
    if (options_.consentDelay) {
        ads.initNeverCompletes = *options_.consentDelay < 0;
        ads.initDelay = std::max(0.0, *options_.consentDelay);
    }
    if (options_.appOpenAd) {
        ads.appOpenFills = true;
        ads.appOpenShowSeconds = *options_.appOpenAd;
    }
    auto& network = platform::AdMediation::Instance();
    if (!options_.adLoad.empty()) network.ParseLoadScript(options_.adLoad);
    if (!options_.rewardedVideo.empty()) network.ParseRewardedOutcome(options_.rewardedVideo);
    if (!options_.interstitial.empty()) ads.interstitialLoad.never = options_.interstitial == "none";
    // In the window a player closes the adverts; headless, the stand-in's viewer does.
    if (!options_.headless) ads.autoClose = -1;
    game::Tutorials::SetBoardTutorialsShown(options_.boardTutorials);
}

GameApp::~GameApp() {
    engine::SetFontProvider(nullptr);
    engine::ui::EventSystem::Current().Reset();
    engine::Touch::Current().Reset();
    engine_.reset();
    offscreen_.reset();
}

int GameApp::Run() { return options_.headless ? RunHeadless() : RunWindowed(); }

void GameApp::StartInterface() {
    engine::Templates::RegisterEngineTypes();
    InstallSubsystems();
    RegisterAppComponents();
    engine::Sprites::SetFileLoader([](const std::filesystem::path& p) { return LoadPicture(p.string()); });
    engine::Sprites::SetVectorLoader(
        [](const std::filesystem::path& p, int w, int h) { return LoadVectorPicture(p.string(), w, h); });
    if (!options_.demo) {
        game::StartGame();
        return;
    }
    // The interface demo instead of the game: every kind of widget on one screen.
    const auto names = engine::Templates::List();
    if (std::find(names.begin(), names.end(), "Demo") != names.end()) engine::Templates::Instantiate("Demo");
}

ScriptRunner GameApp::MakeRunner(std::function<void()> frame, std::function<bool(const std::string&)> shot,
                                 std::function<void(double)> wait) {
    ScriptRunner::Hooks hooks;
    hooks.wait = std::move(wait);
    hooks.frame = std::move(frame);
    hooks.shot = std::move(shot);
    hooks.record = [this] { return DumpRecord(); };
    hooks.frameDelta = options_.frameDelta;
    return ScriptRunner(std::move(hooks));
}

void GameApp::StartHeadless() {
    if (offscreen_) return;
    engine::ui::Screen::SetSize(options_.width, options_.height);
    offscreen_ = std::make_unique<OffscreenTarget>(options_.width, options_.height);
    engine::SetFontProvider(&offscreen_->renderer());
    StartInterface();
}

int GameApp::RunScript(std::istream& script, std::ostream& out) {
    StartHeadless();
    auto runner = MakeRunner([this] { HeadlessFrame(); }, [this](const std::string& f) { return SaveHeadlessShot(f); });
    return runner.Run(script, out);
}

void GameApp::HeadlessFrame() {
    engine_->Step(options_.frameDelta);
    // The resolution cap asks for a smaller render surface. Textures and glyphs belong to the
    // surface they were made for, so the request is noted and the surface keeps its size.
    int w = 0, h = 0;
    if (engine::ui::Screen::TakeResolutionRequest(w, h))
        engine::Log().info("render resolution {}x{} requested (screen {}x{}); kept", w, h, options_.width, options_.height);
}

bool GameApp::SaveHeadlessShot(const std::string& path) {
    if (!offscreen_ || !offscreen_->ok()) return false;
    engine::ui::DrawUi(offscreen_->renderer(), kClear);
    return offscreen_->SavePng(path);
}

int GameApp::RunHeadless() {
    engine::Log().info("headless run in {}", engine::Files::PersistentDataPath().string());
    StartHeadless();
    int status = 0;
    if (!options_.script.empty()) {
        std::ifstream in(options_.script);
        if (!in) {
            std::cerr << "mergegame: cannot read script " << options_.script << "\n";
            return 1;
        }
        status = RunScript(in, std::cout);
    }
    const long long frames = options_.script.empty() ? options_.frames : std::max(0LL, options_.frames);
    for (long long i = 0; frames < 0 || i < frames; ++i) HeadlessFrame();
    vorn::VornInitialization::OnQuit();
    if (!options_.shot.empty() && !SaveHeadlessShot(options_.shot)) {
        std::cerr << "mergegame: could not write " << options_.shot << "\n";
        if (status == 0) status = 1;
    }
    engine_->SendApplicationQuit();
    engine::Settings::Instance().Save();
    return status;
}

int GameApp::RunWindowed() {
    std::string error;
    auto window = Window::Open(options_.width, options_.height, error);
    if (!window) {
        std::cerr << "mergegame: " << error << "\nRun with --headless to play without a window.\n";
        return 1;
    }
    engine::SetFontProvider(&window->renderer());
    window->UpdateArea();
    // Sound through the audio device when there is one; silence (recorded) otherwise.
    if (auto audio = SdlAudioBackend::Open()) engine::Audio::SetBackend(std::move(audio));
    // The window writes its saves off the frame. Headless runs keep them on the frame: their time
    // runs far ahead of the disk, and scripts and kill tests read the files at once.
    game::DataController::SetBackgroundSaves(true);
    StartInterface();
    engine_->jobs().SetWakeHook([] { Window::Wake(); });
    int status = 0;
    auto frame = [&] { window->Frame(*engine_, kClear); };
    if (!options_.script.empty()) {
        auto runner = MakeRunner(frame, [&](const std::string& f) { return window->SaveShot(*engine_, kClear, f); },
                                 [&](double seconds) {
                                     const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
                                     while (!window->closed() && std::chrono::steady_clock::now() < end) frame();
                                 });
        status = runner.RunFile(options_.script, std::cout);
    }
    // N frames in the window last as long as N frames at the display's rate: the loop sleeps while
    // nothing moves, so it runs fewer iterations than that.
    const auto begin = std::chrono::steady_clock::now();
    const auto length = std::chrono::duration<double>(static_cast<double>(options_.frames) * window->frameSeconds());
    while (!window->closed() && (options_.frames < 0 || std::chrono::steady_clock::now() - begin < length)) frame();
    vorn::VornInitialization::OnQuit();
    {
        const SDL_Rect& area = window->renderer().area();
        const double screens = static_cast<double>(std::max(1, area.w * area.h));
        engine::Log().info("window frames: {} drawn ({} of them only where they changed), {} unchanged and not drawn; "
                           "{:.1f} screens of pixels drawn",
                           window->framesDrawn(), window->framesPartial(), window->framesSkipped(),
                           static_cast<double>(window->pixelsRedrawn()) / screens);
    }
    if (!options_.shot.empty() && !window->SaveShot(*engine_, kClear, options_.shot) && status == 0) status = 1;
    engine_->SendApplicationQuit();
    engine::Settings::Instance().Save();
    engine::SetFontProvider(nullptr);
    engine::ui::EventSystem::Current().Reset();
    engine::Touch::Current().Reset();
    // Objects go before the textures and fonts they were drawn with.
    for (auto* s : engine_->scenes())
        while (!s->roots().empty()) engine_->DestroyImmediate(s->roots().back().get());
    engine::Audio::SetBackend(nullptr);  // the device closes before SDL goes
    engine_->jobs().SetWakeHook(nullptr);
    window.reset();
    return status;
}
