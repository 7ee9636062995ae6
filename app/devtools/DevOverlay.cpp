/*
 * Draws the developer windows over the game with Dear ImGui: a debug panel, a log view, a prize
 * wheel and a frame-time line. Init sets up ImGui and the log sink, Frame builds and renders the
 * windows, ProcessEvent feeds them input, and Shutdown undoes Init. They share the one State
 * behind S(), whose flags decide what is shown. Until Frame has found this to be a test device,
 * nothing is drawn and events pass through to the game.
 */
#include "app/devtools/DevOverlay.h"

#include "board/CheatController.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/ui/Canvas.h"
#include "foundation/DevTools.h"
#include "foundation/FortuneWheel.h"
#include "platform/DeviceInfo.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace devtools {

namespace {

constexpr size_t kLogLines = 2000;  // the log window keeps the newest lines only

struct State {
    bool ready = false;
    bool enabled = false;       // this is a test device
    // Far enough in the past that the first Frame checks at once, even at time 0.
    double enabledCheckedAt = -100;
    bool showDebug = false;     // the settings panel's debug section
    bool showLog = false;
    bool autoShowLog = true;
    bool showWheel = false;
    // How many lines the sink held when LogWindow last looked; a different count means news.
    size_t logSeen = 0;
    double deltaTime = 0;
    // ImGui edits these buffers in place, so they must outlive the frame.
    char input[64] = "";
    char spawnId[40] = "";
    std::string lastAction;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> logSink;
    game::FortuneWheel wheel;
    std::string wheelResult;
};

State& S() {
    static State s;
    return s;
}

void Note(const std::string& what, bool ok) { S().lastAction = what + (ok ? ": done" : ": nothing changed"); }

void DebugSection() {
    State& s = S();
    ImGui::SetNextWindowSize(ImVec2(420, 0), ImGuiCond_FirstUseEver);
    // End is called even when Begin returns false for a collapsed window, as ImGui requires the
    // pair.
    if (!ImGui::Begin("Debug", &s.showDebug)) {
        ImGui::End();
        return;
    }
    // The switches are read afresh each frame, so the boxes follow changes made elsewhere; they
    // are written only on a click.
    bool cheat = game::DevTools::Switch(game::DevTools::kCheatActiveKey);
    if (ImGui::Checkbox("Order fast-finish buttons", &cheat)) game::DevTools::SetSwitch(game::DevTools::kCheatActiveKey, cheat);
    bool collect = game::DevTools::Switch(game::DevTools::kCheatCollectKey);
    if (ImGui::Checkbox("Collect event running", &collect)) game::DevTools::SetEventCheat(game::DevTools::kCheatCollectKey, collect);
    bool achievement = game::DevTools::Switch(game::DevTools::kCheatAchievementKey);
    if (ImGui::Checkbox("Achievement event running", &achievement))
        game::DevTools::SetEventCheat(game::DevTools::kCheatAchievementKey, achievement);
    ImGui::Separator();
    ImGui::InputText("Number or order id", s.input, sizeof s.input);
    if (ImGui::Button("Add coins")) Note("add coins", game::DevTools::AddCoins(s.input));
    ImGui::SameLine();
    if (ImGui::Button("Add gems")) Note("add gems", game::DevTools::AddGems(s.input));
    ImGui::SameLine();
    if (ImGui::Button("Set level")) Note("set level", game::DevTools::SetLevel(s.input));
    if (ImGui::Button("Complete orders up to")) Note("complete orders", game::DevTools::CompleteOrdersUpTo(s.input));
    if (ImGui::Button("Restore the level-91 record")) Note("level-91 restore", game::DevTools::RestoreLevel91());
    ImGui::Separator();
    ImGui::TextUnformatted("Item spawner");
    // An id waiting in CheatText moves into the field, cut to the 39 characters that fit. Emptying
    // it after the copy stops the next frame from copying it over what is being typed.
    if (game::CheatController::CheatText() != s.spawnId && !game::CheatController::CheatText().empty()) {
        std::snprintf(s.spawnId, sizeof s.spawnId, "%s", game::CheatController::CheatText().c_str());
        game::CheatController::CheatText().clear();
    }
    ImGui::InputText("Item id", s.spawnId, sizeof s.spawnId);
    if (ImGui::Button("Add to the board")) {
        const engine::Vec2 centre{engine::ui::Screen::width() / 2.0f, engine::ui::Screen::height() / 2.0f};
        Note("spawn", game::CheatController::OnBtnAddClick(s.spawnId, centre));
    }
    ImGui::Separator();
    ImGui::Checkbox("Log window", &s.showLog);
    ImGui::SameLine();
    ImGui::Checkbox("Open on new lines", &s.autoShowLog);
    ImGui::SameLine();
    ImGui::Checkbox("Prize wheel", &s.showWheel);
    if (!s.lastAction.empty()) ImGui::TextUnformatted(s.lastAction.c_str());
    ImGui::End();
}

// A fresh, empty log (the close button empties it).
void ReplaceSink() {
    State& s = S();
    auto& sinks = engine::Log().sinks();
    // The old sink leaves the logger first, or it would go on collecting lines unseen. The cast
    // gives remove the pointer type that the list holds.
    if (s.logSink)
        sinks.erase(std::remove(sinks.begin(), sinks.end(), std::static_pointer_cast<spdlog::sinks::sink>(s.logSink)), sinks.end());
    s.logSink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(kLogLines);
    sinks.push_back(s.logSink);
    // Matches the empty buffer; with the old count kept, closing the log would look like a change
    // and reopen it at once.
    s.logSeen = 0;
}

void LogWindow() {
    State& s = S();
    if (!s.logSink) return;
    const auto lines = s.logSink->last_formatted();
    // This runs while the window is hidden too, and the count is stored before the early return,
    // so lines already noticed do not open the window again.
    if (s.autoShowLog && lines.size() != s.logSeen) s.showLog = true;
    s.logSeen = lines.size();
    if (!s.showLog) return;
    const float w = static_cast<float>(engine::ui::Screen::width()), h = static_cast<float>(engine::ui::Screen::height());
    ImGui::SetNextWindowPos(ImVec2(10, std::floor(h / 2)), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(w - 20, std::floor(h / 2) - 10), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Log", nullptr, ImGuiWindowFlags_NoTitleBar)) {
        if (ImGui::Button("X")) {
            s.showLog = false;
            ReplaceSink();
        }
        ImGui::BeginChild("Lines", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
        // These lines were copied before the button was handled, so after a click on X they are
        // still drawn for this one frame.
        for (const auto& line : lines) ImGui::TextUnformatted(line.c_str());
        // Follows new lines only when the view is already at the bottom; scrolled up, it stays
        // where the reader left it.
        if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
        ImGui::EndChild();
    }
    ImGui::End();
}

void FpsOverlay() {
    State& s = S();
    const float h = static_cast<float>(engine::ui::Screen::height());
    // Two percent of the screen height: 1080 gives 21.
    const float size = std::floor(h * 2 / 100);
    char line[64];
    std::snprintf(line, sizeof line, "%.1f ms (%.0f fps)", s.deltaTime * 1000, s.deltaTime > 0 ? 1 / s.deltaTime : 0.0);
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    draw->AddText(ImGui::GetFont(), size, ImVec2(0, 0), IM_COL32(255, 255, 255, 255), line);
    const std::string version = "Version: " + platform::DeviceInfo::AppVersion();
    draw->AddText(ImGui::GetFont(), size, ImVec2(0, 50), IM_COL32(255, 0, 0, 255), version.c_str());
}

void PrizeWheel(double dt) {
    State& s = S();
    if (!s.showWheel) return;
    // An empty chance list marks the first showing, so the wheel is set up once. The callback
    // captures nothing and reaches the state through S().
    if (s.wheel.RewardChance.empty()) {
        s.wheel.RewardChance = {10, 30, 50, 70, 90, 100};
        s.wheel.Complete = [](int result) { S().wheelResult = "sector " + std::to_string(result); };
    }
    // Stepped before Begin, so the wheel keeps turning while its window is collapsed; once closed,
    // it stands still until shown again.
    s.wheel.Step(dt);
    ImGui::SetNextWindowSize(ImVec2(320, 380), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Prize wheel", &s.showWheel)) {
        if (ImGui::Button("Turn") && !s.wheel.spinning()) s.wheel.TurnWheel(engine::Random::Instance().Range(1, 101));
        ImGui::SameLine();
        ImGui::TextUnformatted(s.wheelResult.c_str());
        const ImVec2 p = ImGui::GetCursorScreenPos();
        const ImVec2 c{p.x + 140, p.y + 140};
        ImDrawList* draw = ImGui::GetWindowDrawList();
        const size_t n = s.wheel.RewardChance.size();
        // The angle is in degrees and the drawing in radians. Sectors are drawn equally wide
        // whatever their chances: with six, each spans 60 degrees, and sector 1 runs from 60 to
        // 120 plus the turn.
        const float turn = s.wheel.angle() * 3.14159265f / 180;
        for (size_t i = 0; i < n; ++i) {
            const float a0 = turn + 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
            const float a1 = turn + 6.2831853f * static_cast<float>(i + 1) / static_cast<float>(n);
            draw->PathLineTo(c);
            draw->PathArcTo(c, 120, a0, a1, 12);
            draw->PathFillConvex(i % 2 ? IM_COL32(230, 160, 60, 255) : IM_COL32(90, 150, 200, 255));
        }
        // The pointer does not turn; its tip reaches 10 pixels inside the rim, which has radius
        // 120.
        draw->AddTriangleFilled(ImVec2(c.x - 10, c.y - 130), ImVec2(c.x + 10, c.y - 130), ImVec2(c.x, c.y - 110),
                                IM_COL32(220, 40, 40, 255));
        // Draw list shapes take no room in the layout, so this reserves the square that holds the
        // wheel, 140 pixels each way from its centre.
        ImGui::Dummy(ImVec2(280, 280));
    }
    ImGui::End();
}

}  // namespace

// The context must exist before the two backends attach to it. ready is set last, and the other
// entry points do nothing without it.
void Init(SDL_Window* window, SDL_Renderer* renderer) {
    State& s = S();
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing written beside the game
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForSDLRenderer(window);
    ImGui_ImplSDLRenderer_Init(renderer);
    ReplaceSink();
    game::DevTools::SetToolsOpener([] { S().showDebug = true; });
    s.ready = true;
}

// True tells the caller to keep the event from the game. ImGui sees each event first, but its
// capture flags date from its last NewFrame. Kinds not listed, such as window events, go on to the
// game.
bool ProcessEvent(const SDL_Event& e) {
    State& s = S();
    if (!s.ready || !s.enabled) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F12) s.showLog = true;  // the menu key
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL: return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
        default: return false;
    }
}

void Frame(double frameSeconds) {
    State& s = S();
    if (!s.ready) return;
    // Whether this is a test device is read from the configuration now and then, not every frame.
    const double now = engine::Engine::Get().realtimeSinceStartup();
    if (now - s.enabledCheckedAt > 5) {
        s.enabled = game::DevTools::Enabled();
        s.enabledCheckedAt = now;
    }
    if (!s.enabled) return;
    // Moves a tenth of the way to the newest frame time, so the readout stays legible: from 0,
    // frames of 16 ms give 1.6, then 3.04.
    s.deltaTime += (frameSeconds - s.deltaTime) * 0.1;
    // Both backends start their frame before ImGui does, and Render must finish the draw data
    // before it is drawn. The caller presents afterwards.
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    if (s.showDebug) DebugSection();
    // Called even when the log is hidden, since it also watches for new lines.
    LogWindow();
    PrizeWheel(frameSeconds);
    FpsOverlay();
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

// Must run while the SDL renderer still exists, because the backend frees its textures there. The
// backends go before the context that holds their data. A second call returns at once.
void Shutdown() {
    State& s = S();
    if (!s.ready) return;
    game::DevTools::SetToolsOpener(nullptr);
    auto& sinks = engine::Log().sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), std::static_pointer_cast<spdlog::sinks::sink>(s.logSink)), sinks.end());
    s.logSink.reset();
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    s.ready = false;
}

}  // namespace devtools
