#pragma once
// The shop: a full-screen panel of three tabs ("GemsShop", "CoinShop", "ItemsShop") built from its
// template at each opening. It opens on the tab its caller asks, shows the daily-supply and bundle
// blocks of the player's level band and today's claims, keeps its counters and a countdown to
// local midnight current, and on closing may lead on to the relax corner (only after a visit that
// bought nothing), asks for the banner in the room, and starts the board's lucky-gift tutorial.
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "foundation/MessageManager.h"
#include "records/ContentIds.h"

#include <string>
#include <vector>

namespace engine::ui {
class ScrollRect;
class Text;
}  // namespace engine::ui

namespace game {

// Which daily-supply and bundle blocks a level shows, and the claim state of the upper blocks.
struct SupplyLayout {
    int band = 0;         // 0: up to level 13, 1: 14 to 31, 2: from 32
    int middleState = 0;  // band 1: 0 before today's "Ad_EnergyChest" claim, 1 after
    int topState = 0;     // band 2: 0 nothing claimed, 1 "Ad_EnergyChest", 2 both chests claimed
    bool operator==(const SupplyLayout&) const = default;
};

class ShopPanelController : public engine::Component, public IMessageHandle {
public:
    static constexpr const char* kTemplate = "ShopPanel";
    static constexpr const char* kRelaxStampKey = "relax_open_timestamp";
    static constexpr double kRelaxGap = 1800;
    static constexpr double kDestroyDelay = 0.25;
    static constexpr const char* kLuckyGiftTutorial = content::kTutInGameLuckyGift;

    engine::Handle<engine::GameObject> DailySupplies0, DailySupplies1, DailySupplies2;
    engine::Handle<engine::GameObject> DailySupplies1_21, DailySupplies1_22;
    engine::Handle<engine::GameObject> DailySupplies2_21, DailySupplies2_22, DailySupplies2_23;
    engine::Handle<engine::ui::ScrollRect> verticalScrollbar;
    std::vector<engine::Handle<engine::GameObject>> shopElements;  // tabs 0, 1, 2
    engine::Handle<engine::GameObject> tab1Off, tab1On, tab2Off, tab2On, tab3Off, tab3On;
    std::vector<engine::Handle<engine::GameObject>> bundlePacks;
    std::vector<engine::Handle<engine::GameObject>> pigNotification;
    engine::Handle<engine::ui::Text> rubyText, coinText, energyText;
    engine::Handle<engine::ui::Text> txtDailyCountdown, txtDailyCountdown2;
    engine::Handle<engine::GameObject> tfRuby, tfCoin, tfEnergy;
    std::string focusRegion;
    bool actionAfterClose = true;
    engine::Handle<engine::GameObject> goUnlimitedEnery;
    engine::Handle<engine::ui::Text> txtUnlimitedEneryTime;

    // A new shop on a tab name ("GemsShop", "CoinShop", "ItemsShop" or empty for the first tab).
    static ShopPanelController* Spawn(const std::string& focusRegion);
    // The open shop (not one that is closing), or null.
    static ShopPanelController* Find();

    void ChooseShopElement(const std::string& name);
    void OnTabClick(int ID);
    int CurrentTab() const { return currentTab_; }
    void SetUpDailySupplies();
    void CheckPigNotification();
    void UpdateTextResource();
    void Handle(const Message& message) override;
    void SetActionAfterClose(bool on) { actionAfterClose = on; }
    void OnClickClose() { ClosePanel(); }
    void ClosePanel();
    bool IsClosing() const { return closing_; }
    static bool isInMergeScene();

    static SupplyLayout LayoutFor(int level, bool adChestClaimed, bool secondChestClaimed);
    // "HH:MM:SS" of the time left to the next local midnight from a time stamp.
    static std::string CountdownText(double now);
    // Whether closing leads on to the relax corner.
    static bool ShouldOpenRelaxCorner(bool actionAfterClose, bool cornerMayOfferAd, double now, double lastOpened);

    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine Opening();
    engine::Routine DailyCountdown();
    MessageSubscription dataChange_;
    int currentTab_ = -1;
    bool closing_ = false;
};

void RegisterShopPanelComponents();

}  // namespace game
