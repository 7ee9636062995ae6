/*
 * Turns a tutorial id into a template on screen. An opener finds the template name, records the id
 * with DataController, and Build creates the object and adds its root to a list; IsOpen reads that
 * list to tell whether a tutorial is showing. The board comes in through BoardTutorialHost, having
 * recorded the id itself, and its requests are either built at once or parked in a TutorialQueue
 * until the screen is free. The rest holds the two analytics funnels, each a fixed table with a
 * sender that refuses entries not in it. RegisterTutorials installs the host, so it has to run
 * before the board asks for anything.
 */
#include "progression/Tutorials.h"

#include "progression/BoardTutorials.h"
#include "progression/DailytaskUIController.h"
#include "progression/EventTutorials.h"
#include "progression/PanelTutorials.h"
#include "progression/StoryState.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/services/LiveSeam.h"
#include "foundation/services/ProgressionSeam.h"
#include "records/ContentIds.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <memory>
#include <set>

namespace game {

namespace {
// Tutorials whose template is not simply "Tutorial" followed by the id.
std::map<std::string, std::string>& Catalogue() {
    // An entry here wins over the naming rule in TemplateOf. As a function-local static the map is
    // built on first use, so Register can be called without regard to initialisation order.
    static std::map<std::string, std::string> kCatalogue = {
        {content::kTutFirstRun, "Tutorial10000000"},
        {content::kTutKitchen, "KitchenTUT"},  // the top bar names it so
    };
    return kCatalogue;
}

// Ids already reported as having no template, so that a tutorial asked for repeatedly is logged
// once.
std::set<std::string>& Missing() {
    static std::set<std::string> once;
    return once;
}

// The tutorials built and not destroyed yet.
std::vector<engine::Handle<engine::GameObject>>& OpenRoots() {
    // Entries of destroyed roots stay until Build or IsOpen next prunes the list, so read it
    // through IsOpen rather than directly.
    static std::vector<engine::Handle<engine::GameObject>> roots;
    return roots;
}

// The common last step of every opener. It neither tests nor writes the done record; that is up to
// the caller.
engine::GameObject* Build(const std::string& id, const std::string& templateName, engine::GameObject* parent) {
    // The name is tested again because a catalogue row or a name given by a screen has not been
    // checked against the existing templates.
    if (templateName.empty() || !engine::Templates::Exists(templateName)) {
        if (Missing().insert(id).second) engine::Log().info("tutorial {} has no template yet", id);
        return nullptr;
    }
    engine::GameObject* root = engine::Templates::Instantiate(templateName, parent);
    if (!root) return nullptr;
    engine::Log().info("tutorial {} opened ({})", id, templateName);
    auto& open = OpenRoots();
    std::erase_if(open, [](const auto& h) { return !h || h->IsDestroying(); });
    open.emplace_back(root);
    return root;
}

// Board tutorials that asked to open while another tutorial was on screen. They open one after
// the other, each once the screen is free; they belong to the screen that asked (the queue goes
// with it), like any tutorial that a scene change takes away.
class TutorialQueue : public engine::Component {
public:
    std::deque<std::string> pending;
    // Opens at most one tutorial per call. Once Show has built it, IsOpen holds the rest back; if
    // Show builds nothing, the next id gets its turn on the following call.
    void Update() override {
        if (pending.empty() || Tutorials::IsOpen()) return;
        const std::string next = pending.front();
        pending.pop_front();
        // The bubble tutorial is the one recorded at its end: one that asked twice opens once.
        DataController* dc = DataController::Instance();
        // The id has already left the queue, so returning here drops the request for good.
        if (next == content::kTutDoubleBubble && dc && dc->IsDoneTutorial(next)) return;
        Tutorials::Show(next);
    }
};

// Read by the board's host and by OpenGuided. TryOpen and Show ignore it.
bool& BoardShown() {
    static bool shown = true;
    return shown;
}

// The daily-order tutorial is the first daily card's own information popup. The board asks for it
// when its scene has loaded, which can be before the strip has built its cards: it waits for one.
class DailyCardInfoOpener : public engine::Component {
public:
    void Start() override { StartRoutine(Open()); }

private:
    // Looks for a card once a frame for up to five seconds of real time, so frozen game time
    // cannot prolong the wait. If none turns up, no popup opens. Either way the helper object
    // destroys itself at the end.
    engine::Routine Open() {
        const double until = engine::Time::realtimeSinceStartup() + 5;
        while (engine::Time::realtimeSinceStartup() < until) {
            if (auto* card = engine::FindObjectOfType<DailytaskUIController>(); card && !card->IsDestroying()) {
                card->OnBtnInfoClick();
                break;
            }
            co_await engine::NextFrame();
        }
        engine::Engine::Get().Destroy(&gameObject());
    }
};

// The board asks for its tutorials by key once it has recorded them.
struct BoardTutorialHost final : IBoardHosts {
    bool IsTutorialOpen() override { return Tutorials::IsOpen(); }
    void ShowTutorial(const std::string& key) override {
        // Tested before everything else, so with tutorials off no event card is raised and no
        // daily popup opens either.
        if (!BoardShown()) {
            engine::Log().info("tutorial {} recorded; board tutorials are off", key);
            return;
        }
        // Done ahead of the queue decision: the card is raised now even if its tutorial has to
        // wait.
        if (key == content::kTutEventCollect || key == content::kTutEventLeaderboard || key == content::kTutEventRush)
            EventTutorial::RaiseCard(key);
        // This one opens a popup instead of a template, so it bypasses the queue and IsOpen does
        // not count it.
        if (key == content::kTutDaily) {
            engine::GameObject::Create("DailyTutorial")->AddComponent<DailyCardInfoOpener>();
            return;
        }
        // An id without a template goes straight to Show, which only logs it; it has no reason to
        // wait for the screen.
        if (!Tutorials::IsOpen() || Tutorials::TemplateOf(key).empty()) {
            Tutorials::Show(key);
            return;
        }
        auto* queue = engine::FindObjectOfType<TutorialQueue>();
        if (!queue) queue = engine::GameObject::Create("TutorialQueue")->AddComponent<TutorialQueue>();
        // A key already waiting is not added twice. Once it has been taken out, it can be queued
        // again.
        if (std::find(queue->pending.begin(), queue->pending.end(), key) == queue->pending.end()) queue->pending.push_back(key);
    }
};
}  // namespace

// The catalogue comes first, then the naming rule: id "Abc" gives "TutorialAbc" if that template
// exists, otherwise an empty string. A catalogue name is returned without checking that it exists.
std::string Tutorials::TemplateOf(const std::string& id) {
    if (id.empty()) return {};
    auto it = Catalogue().find(id);
    if (it != Catalogue().end()) return it->second;
    const std::string byName = "Tutorial" + id;
    return engine::Templates::Exists(byName) ? byName : std::string();
}

// Forgetting the earlier report lets a new failure for this id be logged again.
void Tutorials::Register(const std::string& id, const std::string& templateName) {
    Catalogue()[id] = templateName;
    Missing().erase(id);
}

// Lists catalogue rows only, in id order. Ids that resolve through the naming rule do not appear.
std::vector<std::string> Tutorials::Ids() {
    std::vector<std::string> ids;
    for (const auto& [id, name] : Catalogue()) ids.push_back(id);
    return ids;
}

engine::GameObject* Tutorials::TryOpen(const std::string& id, engine::GameObject* parent) {
    return TryOpen(id, TemplateOf(id), parent);
}

// The record is written before the build, so an id whose template is missing still counts as done
// and later calls return null. Without a DataController nothing is recorded or built.
engine::GameObject* Tutorials::TryOpen(const std::string& id, const std::string& templateName, engine::GameObject* parent) {
    DataController* dc = DataController::Instance();
    if (!dc || id.empty() || dc->IsDoneTutorial(id)) return nullptr;
    dc->AddDoneTutorial(id);
    return Build(id, templateName, parent);
}

engine::GameObject* Tutorials::OpenGuided(const std::string& id, const std::string& templateName, engine::GameObject* parent) {
    DataController* dc = DataController::Instance();
    if (!dc || id.empty() || dc->IsDoneTutorial(id)) return nullptr;
    dc->AddDoneTutorial(id);
    // Placed after the record is written, so a scripted run leaves the same done ids as a played
    // one.
    if (!BoardShown()) {
        engine::Log().info("tutorial {} recorded; guided tutorials are off", id);
        return nullptr;
    }
    return Build(id, templateName.empty() ? TemplateOf(id) : templateName, parent);
}

std::string Tutorials::StoryOf(const std::string& storyId) {
    // Level data come from the remote configuration: a story is named by a short plain id only.
    if (storyId.empty() || storyId.size() > 64) return {};
    // Accepts "story_12" and rejects "a/b" or "a b". The cast is needed because isalnum is
    // undefined for negative char values.
    for (char c : storyId)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return {};
    return storyId;
}

// Does not look at the done record, so calling it twice builds the tutorial twice.
engine::GameObject* Tutorials::Show(const std::string& id, engine::GameObject* parent) {
    return Build(id, TemplateOf(id), parent);
}

void Tutorials::SetBoardTutorialsShown(bool shown) { BoardShown() = shown; }
bool Tutorials::BoardTutorialsShown() { return BoardShown(); }

// A root that is being destroyed already counts as closed, so the next tutorial need not wait for
// its removal.
bool Tutorials::IsOpen() {
    auto& open = OpenRoots();
    std::erase_if(open, [](const auto& h) { return !h || h->IsDestroying(); });
    return !open.empty();
}

const std::vector<FunnelStep>& FunnelSteps() {
    static const std::vector<FunnelStep> kSteps = {
        {0, "lv3_merge3", content::kFunnelSplash}, {1, "lv1_opengame", content::kTutFirstRun},
        {2, "lv1_firsttask", nullptr},     {3, "lv1_tomerge", content::kBreadRoll},
        {4, "mergetut1", nullptr},         {5, "lv1_mergetut2", nullptr},
        {6, "lv1_mergetut3", nullptr},     {7, "lv1_claim", nullptr},
        {8, "lv2_queue", nullptr},         {9, "lv2_invent1", nullptr},
        {10, "lv2_invent2", nullptr},      {11, "lv2_task", ""},
        {12, "lv2_merge", nullptr},        {13, "lv3_quest", nullptr},
        {14, "lv3_infotut", nullptr},      {15, "lv3_task1", ""},
        {16, "lv3_merge1", nullptr},       {17, "lv3_task2", ""},
        {18, "lv3_merge2", nullptr},       {19, "lv3_merge3", nullptr},
        {20, "lv4_decor", nullptr},        {21, "lv4_tomerge", nullptr},
        {22, "lv4_recharge", nullptr},     {23, "lv4_merge1", nullptr},
        {24, "lv5_basket", nullptr},       {25, "lv5_luckygift", nullptr},
        {26, "lv5_hourglass", nullptr},    {27, "lv6_bubble", nullptr},
    };
    return kSteps;
}

// Step 2 has no record id, so its name "lv1_firsttask" is recorded: the first call sends it, the
// second returns false. Step 11 has an empty record id and is sent on every call, even without a
// DataController.
bool SendFunnelStep(int number, bool recordedByOpener) {
    const auto& steps = FunnelSteps();
    // Matched by number, not by position in the table.
    auto it = std::find_if(steps.begin(), steps.end(), [number](const FunnelStep& s) { return s.number == number; });
    if (it == steps.end()) {
        engine::Log().error("no tutorial funnel step {}", number);
        return false;
    }
    const std::string record = it->recordedAs ? it->recordedAs : it->name;
    DataController* dc = DataController::Instance();
    // With recordedByOpener the test is skipped: the opener has just recorded the id, and testing
    // it would stop the step from ever being sent.
    const bool once = !record.empty() && !recordedByOpener;
    // Also guarantees that dc is not null where the record is written below.
    if (once && (!dc || dc->IsDoneTutorial(record))) return false;
    Service<IAPIController>::Get().FunnelLog(it->name, it->number, "", "", "", "");
    if (once) dc->AddDoneTutorial(record);
    return true;
}

const std::vector<std::string>& GuideSteps() {
    static const std::vector<std::string> kSteps = {
        "1_game_start",       "2_click_renovate",   "3_merge_1stItem",    "4_tap_fridge",
        "5_order_level1",     "6_claim_level1",     "7_backmerge_level2", "8_storagebox_try",
        "9_1storder_level2",  "10_2ndorder_level2", "11_claim_level2",    "12_takeitem_level2",
        "13_taporder_level2", "14_1storder_level3", "15_2ndorder_level3", "16_3rdorder_level3",
        "17_4thorder_level3", "18_claim_level3",
    };
    return kSteps;
}

// Checking against the table keeps a mistyped name out of the analytics.
bool SendGuideStep(const std::string& step) {
    const auto& steps = GuideSteps();
    if (std::find(steps.begin(), steps.end(), step) == steps.end()) {
        engine::Log().error("no guide step '{}'", step);
        return false;
    }
    FirebaseServiceController::LogUserGuideByStep(step);
    return true;
}

void RegisterTutorialSteps();  // TutorialSteps.cpp

void RegisterTutorials() {
    RegisterTutorialSteps();
    RegisterStoryState();
    RegisterPanelTutorials();
    RegisterEventTutorials();
    RegisterBoardTutorials();
    // The service takes ownership of the host; from here on the board's requests reach
    // ShowTutorial.
    Service<IBoardHosts>::Install(std::make_unique<BoardTutorialHost>());
}

}  // namespace game
