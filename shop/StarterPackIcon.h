#pragma once
// The hub of the targeted store offers: the starter packs (75 and then 90 per cent off) from level
// 4 until one is bought, then the progress packs of "ProgressPackConfig" one at a time for three
// days each, the inventory pack when the inventory is full, the item pack after a merge of an item a
// main order needs, and the small views other panels embed. PackCountDown is the countdown label
// of a pack panel.
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "foundation/MessageManager.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Text;
}

namespace game {

class DataController;

class StarterPackIcon : public engine::Component, public IMessageHandle {
public:
    static constexpr const char* SHOULD_OPEN_STARTER = "should_open_starter";
    static constexpr double kProgressPackSeconds = 259200;  // three days
    static constexpr int kFirstLevel = 4;

    std::array<std::string, 2> packIds{"marrowick.merge.quillfen.newstarter1", "marrowick.merge.quillfen.newstarter2"};
    std::vector<std::string> starterPackTemplates{"StarterPack0", "StarterPack1"};
    // One panel and one small view per entry of "ProgressPackConfig", named by the entry's index.
    std::vector<std::string> progressPackTemplates = ProgressTemplates("ProgressPack");
    // The inventory-pack panels in offer order, and the product each sells.
    std::vector<std::string> inventoryPackTemplates{"InventoryPack0", "InventoryPack1", "InventoryPack2", "InventoryPack3"};
    std::vector<std::string> inventoryPackIds{"marrowick.merge.ondrel.inventorypack1", "marrowick.merge.ondrel.inventorypack2",
                                              "marrowick.merge.ondrel.inventorypack3", "marrowick.merge.ondrel.inventorypack4"};
    std::vector<std::string> miniProgressPackTemplates = ProgressTemplates("MiniProgressPack");
    std::vector<std::string> miniStarterPackTemplates{"MiniStarterPack0", "MiniStarterPack1"};
    std::vector<std::string> itemPackTemplates{"ItemPack0", "ItemPack1", "ItemPack2", "ItemPack3", "ItemPack4"};
    // The same tiers for an item of the second board, whose orders ask for its own family.
    std::vector<std::string> board1ItemPackTemplates{"BoardPack0", "BoardPack1", "BoardPack2", "BoardPack3", "BoardPack4"};
    std::array<int, 2> saleValues{75, 90};
    engine::Handle<engine::ui::Text> saleText, coundownText;
    engine::Handle<engine::GameObject> StarterpackBtn, ClockCountDown;
    std::vector<engine::Handle<engine::GameObject>> ProgressBtn;
    std::string miniPackDefault = "MiniPackDefault";
    float packLifeTime = 0;
    bool isInMergePlay = false;

    // The icon of the current scene, or null.
    static StarterPackIcon* Instance();
    // The icon of the current scene; on the board, which shows no offer button, a button-less one is
    // made for the scene at the first ask. Null elsewhere without an icon.
    static StarterPackIcon* Hub();

    // ---- The rules, on the player's record and the catalog ----
    static bool IsStarterPackActive();
    static int GetActivePack();
    static bool IsPackActive();
    // Seconds left of a repeating window of length L first seen at S: (L + S - now) mod L, L when
    // that is not positive. A window that is not positive gives nothing.
    static std::optional<double> RepeatingLeft(double L, double S, double now);
    // Seconds left of the running progress pack started at `start`.
    static double ProgressLeft(double start, double now);
    // The progress step: ends the running pack after three days and starts the next one the level
    // reaches, skipping the packs of bands the level has left; the step number shown
    // (CurrentProgressPack) or -1.
    static void ProgressStep(DataController& dc, double now);
    // The item-pack tier of an item's cost against the five milestones; none outside [m0, m4].
    static std::optional<int> ItemPackTier(int cost, const std::vector<int>& milestones);
    // The inventory pack to offer: the first never bought, else entry 3.
    static size_t InventoryPackIndex(const std::vector<bool>& bought);
    // prefix + index for every entry of the progress-pack schedule.
    static std::vector<std::string> ProgressTemplates(const std::string& prefix);
    // The starter discount text of a starter index.
    std::string SaleText(int index) const;

    // ---- The hub ----
    void OnClick(std::function<void()> callbackWhenClose);
    void OnClickOpen() { OnClick({}); }
    void OnBtnProgressPackClick(int packNo);
    bool SpwanMiniPack(engine::GameObject& parent);
    // The opened panel, or null (skipped or none).
    engine::GameObject* SpawnInventoryPack();
    engine::GameObject* SpawnItemPack(const std::string& itemId);
    void CheckOpenPanelStater();
    static bool IsBuyProgressPack(const std::string& productId);
    void Handle(const Message& message) override;
    void RefreshButtons(bool fromMessage);

    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    float TimeLeft() const { return packLifeTime; }

private:
    void SetStarterClock();
    void RestartCountdown();
    engine::Routine Countdown();
    engine::Routine AutoOpen();
    engine::RoutineId countdown_ = 0;
    MessageSubscription dataChange_;
    bool started_ = false;
};

// The countdown label of a pack panel.
class PackCountDown : public engine::Component {
public:
    enum class PACK_TYPE { normal = 0, progress = 1 };
    PACK_TYPE packType = PACK_TYPE::normal;
    std::string packId = "marrowick.merge.ondrel.coinpack1";
    bool shouldResetPackCountdown = false;
    engine::Handle<engine::ui::Text> coundownText;
    float packLifeTime = 0;

    // Seconds left at `now`; nothing when the offer has no window (a life time of 0) or it ran out.
    static std::optional<double> TimeLeft(PACK_TYPE type, double lifeTime, double firstSeen, bool repeat,
                                          double progressStart, double now);
    void Start() override;

private:
    engine::Routine Tick();
};

// A small offer view another panel embeds: it opens the hub's pack, or the shop for the default view.
class MiniPackView : public engine::Component {
public:
    bool openShop = false;
    void OnClick();
};

void RegisterStarterPackComponents();

}  // namespace game
