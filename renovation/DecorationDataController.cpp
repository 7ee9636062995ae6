/*
 * Holds the furniture data, applies skins to the saved states, and brings the player to the room
 * for a task. LoadData fills the collection and adds missing states to the saved game, which the
 * skin methods then change. ShowTaskDetail and FocusTask run as routines that first pass through
 * GoToRoom, which changes from the "Merge" scene to "Decoration" when needed. The controller
 * outlives scene changes, because those routines have to continue on the other side of one.
 * RegisterDecorationData offers all this to other code as a service.
 */
#include "renovation/DecorationDataController.h"

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Templates.h"
#include "foundation/DataController.h"
#include "records/JsonCodec.h"
#include "foundation/MessagePayloads.h"
#include "foundation/SceneController.h"
#include "foundation/services/ProgressionSeam.h"
#include "foundation/services/RenovationSeam.h"

#include <charconv>

namespace game {

namespace {
engine::Handle<DecorationDataController> g_instance;

std::string CurrentScene() {
    auto* scenes = SceneController::Instance();
    // Without a scene controller the name is empty, which matches neither scene: GoToRoom then
    // returns at once and no task panel opens.
    return scenes ? scenes->currentScene : std::string();
}

void SendFocus(int id) {
    // SetDecorationSkin sends the same payload with a real skin; here the skin is -1 and both
    // flags are off.
    if (auto* bus = MessageManager::Instance())
        bus->SendMessage(payload::FurnitureSkin{id, -1, false, false}.ToMessage());
}

// Keeps no state of its own. Each call goes through Ensure, so the first one creates the
// controller if the scene has none.
class DecorationService final : public IDecorationService {
public:
    void LoadDecorationData() override { DecorationDataController::Ensure().LoadData(); }
    void ShowTaskDetail(const GameTask& task) override { DecorationDataController::Ensure().ShowTaskDetail(task); }
    void FocusTask(const GameTask& task) override { DecorationDataController::Ensure().FocusTask(task); }
    void SetDecorationSkin(int id, int skin, bool isTask) override {
        DecorationDataController::Ensure().SetDecorationSkin(id, skin, isTask);
    }
};
}  // namespace

DecorationDataController* DecorationDataController::Instance() { return g_instance.Get(); }

DecorationDataController& DecorationDataController::Ensure() {
    if (auto* live = Instance()) return *live;
    auto* go = engine::GameObject::Create("DecorationDataController");
    // Without this the scene load started in GoToRoom would destroy the controller along with the
    // routine waiting for it.
    engine::Engine::Get().DontDestroyOnLoad(go);
    auto* c = go->AddComponent<DecorationDataController>();
    g_instance = engine::Handle<DecorationDataController>(c);
    return *c;
}

void DecorationDataController::Awake() {
    // A second copy, for example one placed in a scene, removes itself and leaves the first with
    // its data and running routines.
    if (Instance() && Instance() != this) {
        engine::Engine::Get().Destroy(&gameObject());
        return;
    }
    g_instance = engine::Handle<DecorationDataController>(this);
}

void DecorationDataController::Start() { StartRoutine(SubscribeNextFrame()); }

void DecorationDataController::OnDestroy() {
    if (Instance() == this) g_instance = {};
}

engine::Routine DecorationDataController::SubscribeNextFrame() {
    co_await engine::NextFrame();
    // If there is no message manager by then, nothing is subscribed, and a routine waiting for the
    // loading message ends by its time limit.
    if (auto* bus = MessageManager::Instance()) loadingSubscription_ = bus->Subscribe(QelMessageType::OnLoadingCompleted, this);
}

void DecorationDataController::Handle(const Message& message) {
    if (message.type == QelMessageType::OnLoadingCompleted) waitForLoading = false;
}

void DecorationDataController::LoadData() {
    // Cleared first, so a missing or unreadable file leaves an empty collection and not the
    // previous one.
    dataDecorationCollection = {};
    if (auto text = engine::Assets::LoadText("decoration_data")) {
        try {
            dataDecorationCollection = FromJsonText<DecorationCollection>(*text, "decoration_data");
        } catch (const std::exception& e) {
            // The room then shows no furniture states beyond the saved ones; the content check catches this.
            engine::Log().error("decoration_data is unreadable: {}", e.what());
        }
    } else {
        engine::Log().error("decoration_data is missing");
    }
    auto* dc = DataController::Instance();
    if (!dc) return;
    auto& states = dc->GetGameData().decorationStates;
    // Only furniture without a state gets one, so skins the player already chose survive a reload,
    // and an id listed twice in the data still gets a single state.
    for (const auto& d : dataDecorationCollection.decorationsCollection)
        if (!GetDecorationState(d.id)) states.emplace_back(d);
}

// The pointer reaches into the saved list, so do not keep it across LoadData, which can append to
// that list.
DecorationState* DecorationDataController::GetDecorationState(int id) {
    auto* dc = DataController::Instance();
    if (!dc) return nullptr;
    for (auto& s : dc->GetGameData().decorationStates)
        if (s.id == id) return &s;
    return nullptr;
}

// An unknown id gets the first entry, so the returned data can carry another id than the one asked
// for. The result is null only when the collection is empty.
const DecorationData* DecorationDataController::GetDecorationData(int id) const {
    const auto& all = dataDecorationCollection.decorationsCollection;
    for (const auto& d : all)
        if (d.id == id) return &d;
    if (all.empty()) return nullptr;
    engine::Log().warn("furniture {} is not configured: using the prices of {}", id, all.front().id);
    return &all.front();
}

void DecorationDataController::UnlockDecoration(int id) {
    DecorationState* state = GetDecorationState(id);
    if (!state) return;
    const DecorationData* data = GetDecorationData(id);
    for (size_t i = 0; i < state->skins.size(); ++i) {
        // A skin beyond the end of the price list counts as free. With prices 0 and 50 and three
        // skins, the result is owned, locked, owned. Each slot is written, whatever it held
        // before.
        const bool priced = data && i < data->skinPrices.size() && data->skinPrices[i] > 0;
        state->skins[i] = priced ? DecorationState::kLocked : DecorationState::kOwned;
    }
}

void DecorationDataController::SetDecorationSkin(int id, int skin, bool isTaskDecoration) {
    DecorationState* state = GetDecorationState(id);
    if (!state) return;
    // The state changes before the message goes out, so a listener that reads it back sees the new
    // skin; the save follows.
    state->SetSkin(skin);
    if (auto* bus = MessageManager::Instance())
        bus->SendMessage(payload::FurnitureSkin{id, skin, true, isTaskDecoration}.ToMessage());
    if (auto* dc = DataController::Instance()) dc->SaveData(true);
    auto& settings = engine::Settings::Instance();
    const std::string first = FIRST_DECOR + std::to_string(id);
    const std::string redecor = REDECOR + std::to_string(id) + std::to_string(skin);
    // It is the presence of this key that marks a piece as decorated before, not what is stored
    // under it.
    if (!settings.HasKey(first)) {
        settings.SetString(first, "");
        settings.SetInt(redecor, skin);
        return;
    }
    if (settings.GetInt(redecor, -1) == skin) return;
    settings.SetInt(redecor, skin);
}

// Splits at each underscore and keeps the position of parts that are not numbers: "1_12_x" gives
// 1, 12 and an empty entry. Empty text gives no parts at all, so callers check the size before
// they index.
std::vector<std::optional<int>> DecorationDataController::SplitFurnitureId(const std::string& text) {
    std::vector<std::optional<int>> parts;
    if (text.empty()) return parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('_', start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        int v = 0;
        const auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        // The number must use up the whole part, so "12a" is rejected and not read as 12; a value
        // too large for an int is rejected as well.
        parts.push_back(ec == std::errc() && p == part.data() + part.size() && !part.empty() ? std::optional<int>(v)
                                                                                            : std::nullopt);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

void DecorationDataController::ShowTaskDetail(const GameTask& task) { StartRoutine(ShowTaskDetailRoutine(task)); }

void DecorationDataController::FocusTask(const GameTask&) { StartRoutine(FocusTaskRoutine()); }

// The result goes through a pointer to a local of the calling routine, which stays alive because
// that routine is suspended until this one ends. From any scene but "Merge" it reports arrival at
// once, so a caller that needs the room must check the scene itself.
engine::Routine DecorationDataController::GoToRoom(bool* arrived) {
    *arrived = true;
    if (CurrentScene() != "Merge") co_return;
    if (auto* scenes = SceneController::Instance()) scenes->LoadScene("Decoration", true, true);
    // Measured in real time, so a stopped game clock can neither stretch the limit nor block the
    // wait.
    const double start = engine::Time::realtimeSinceStartup();
    while (CurrentScene() != "Decoration") {
        if (engine::Time::realtimeSinceStartup() - start > kGiveUpSeconds) {
            engine::Log().warn("the room did not load within {} s", kGiveUpSeconds);
            *arrived = false;
            co_return;
        }
        co_await engine::WaitRealtime(0.1);
    }
}

// The task is taken by value because the caller's object may be gone by the time the routine
// resumes. isCompletingTask is raised at the start and must be lowered on each way out.
engine::Routine DecorationDataController::ShowTaskDetailRoutine(GameTask task) {
    waitForLoading = false;
    isCompletingTask = true;
    // Set before the scene change starts, because the loading message may arrive while GoToRoom is
    // still waiting; set afterwards, it would wait for a message already gone.
    if (CurrentScene() == "Merge") waitForLoading = true;
    bool arrived = true;
    co_await GoToRoom(&arrived);
    if (!arrived) {
        isCompletingTask = false;
        co_return;
    }
    const auto parts = SplitFurnitureId(task.FunitureID);
    // The second part is the furniture id: "1_12" focuses piece 12. Without a readable one the
    // focus is skipped and the panel still opens.
    if (parts.size() >= 2 && parts[1]) SendFocus(*parts[1]);
    engine::Handle<engine::GameObject> blocker;
    if (!blockCanvas.empty()) blocker = engine::Handle<engine::GameObject>(engine::Templates::Instantiate(blockCanvas));
    auto removeBlocker = [&blocker] {
        if (blocker) engine::Engine::Get().Destroy(blocker.Get());
    };
    // Taken when no scene change was needed or its loading has already finished; the pause leaves
    // the focus half a second before the panel comes up.
    if (!waitForLoading) co_await engine::WaitRealtime(0.5);
    // This limit starts afresh after the one in GoToRoom, so the two waits together can last about
    // twice kGiveUpSeconds.
    const double start = engine::Time::realtimeSinceStartup();
    while (waitForLoading) {
        if (engine::Time::realtimeSinceStartup() - start > kGiveUpSeconds) {
            engine::Log().warn("the room change did not finish within {} s: no task panel", kGiveUpSeconds);
            removeBlocker();
            isCompletingTask = false;
            co_return;
        }
        co_await engine::WaitRealtime(0.1);
    }
    // The player may have left the room meanwhile: the panel belongs to the room only.
    if (CurrentScene() != "Decoration") {
        removeBlocker();
        isCompletingTask = false;
        co_return;
    }
    const bool opened = Service<ITaskDetailPanel>::Get().Spawn(task);
    if (!opened) engine::Log().warn("no task detail panel for {} ({})", task.TaskID, kTaskDetailAddress);
    // The blocker goes only after the panel has been asked to open, so it covers the whole wait.
    removeBlocker();
    isCompletingTask = false;
}

// The furniture comes from the data of the player's current level, read after the room has been
// reached, and not from the task given to FocusTask.
engine::Routine DecorationDataController::FocusTaskRoutine() {
    bool arrived = true;
    co_await GoToRoom(&arrived);
    if (!arrived) co_return;
    auto* dc = DataController::Instance();
    if (!dc) co_return;
    const PlayerLevelData* level = dc->GetPlayerLevelData(dc->Level());
    if (!level) co_return;
    const auto parts = SplitFurnitureId(level->FunitureID);
    if (parts.size() >= 2 && parts[1]) SendFocus(*parts[1]);
}

int DecorationDataController::GetActiveRestaurant() const {
    auto* dc = DataController::Instance();
    if (!dc) return 0;
    const PlayerLevelData* level = dc->GetPlayerLevelData(dc->Level());
    if (!level) return 0;
    const auto parts = SplitFurnitureId(level->FunitureID);
    if (parts.empty() || !parts[0]) return 0;
    // Restaurants are numbered from 1 in the text and from 0 here: "2_14" gives 1. A first part of
    // 0 or less is held at 0, the same answer as for missing data.
    return std::max(0, *parts[0] - 1);
}

void RegisterDecorationData() { Service<IDecorationService>::Install(std::make_unique<DecorationService>()); }

}  // namespace game
