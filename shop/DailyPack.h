#pragma once
// The daily pack: three offers drawn each day from three pools and stored in the settings store as
// "DailyStarterPack", so every view of the day shows the same three. The panel and the main-screen
// icon both draw it, each with its own level bands, whichever first sees an earlier day's draw;
// both count down to local noon and then to local midnight and refresh then.
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "foundation/MessageManager.h"
#include "records/JsonCodec.h"
#include "records/KeyValue.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Random;
}
namespace engine::ui {
class Text;
}

namespace game {

struct PackStaterData {
    double TimeStamp = 0;
    std::vector<KeyValue> Pack;  // Key: the offer's name; Value: "0" while available
};

template <>
struct JsonFields<PackStaterData> {
    using T = PackStaterData;
    static constexpr auto list = std::make_tuple(Field("TimeStamp", &T::TimeStamp), Field("Pack", &T::Pack));
};

namespace dailypack {

inline constexpr const char* kSettingKey = "DailyStarterPack";
inline constexpr int kPanelBands[2] = {14, 22};
inline constexpr int kIconBands[2] = {22, 42};
inline constexpr int kIconFirstLevel = 5;
inline constexpr int kMaxOfferNameBytes = 64;

using Pools = std::array<std::vector<std::string>, 3>;

// 2 below the first band, 4 up to the second, 6 from there.
int Range(int level, const int (&bands)[2]);
// A new draw at `now`. A pool shorter than the range draws from what it has (logged); an empty
// pool gives no offer.
PackStaterData Draw(const Pools& pools, int range, double now, engine::Random& random);
// The stored draw, when it reads as one.
std::optional<PackStaterData> Read();
// The stored draw when it is of today, else a new one stored now.
PackStaterData ReadOrDraw(const Pools& pools, const int (&bands)[2], int level, double now, engine::Random& random);
bool IsAvailable(const KeyValue& offer);
// Time stamp of the next refresh: local noon before noon, else the next midnight.
double NextRefresh(double now);
// "HH:MM:SS" of the time left.
std::string CountdownText(double secondsLeft);
// Writes the time left to the next refresh into `text` each second; calls `refreshed` when it comes.
engine::Routine CountDownToRefresh(engine::Handle<engine::ui::Text> text, std::function<void()> refreshed);

}  // namespace dailypack

// Shared state of the panel's offer cells.
struct Context {
    int SelectedIndex = -1;
    std::function<void(int)> OnCellClicked;
};

// One offer cell of the daily-pack panel.
class BoxElement : public engine::Component {
public:
    int Index = -1;
    std::shared_ptr<Context> context;
    float currentPosition = 0;
    void SetupContext(std::shared_ptr<Context> c) { context = std::move(c); }
    void SetVisible(bool visible) { gameObject().SetActive(visible); }
    bool IsVisible() const { return gameObject().activeSelf(); }
    void UpdatePosition(float position) { currentPosition = position; }
    void OnClick();
};

// The daily-pack panel.
class StarterPackController : public engine::Component {
public:
    std::shared_ptr<Context> context = std::make_shared<Context>();
    std::vector<engine::Handle<engine::GameObject>> pool1, pool2, pool3;  // offer cells, named by offer
    std::vector<engine::Handle<BoxElement>> packsActive;
    engine::Handle<engine::ui::Text> countdownText;
    bool IsPanel = false;

    dailypack::Pools Names() const;
    // The cell of an offer name (the first of pool1 when none matches).
    engine::GameObject* FindCell(const std::string& name) const;
    PackStaterData ResetPackage();
    void PackUpdate();

    void Start() override;

private:
    engine::Routine SetUp();
    engine::Routine CountDown();
    engine::RoutineId setUp_ = 0, countDown_ = 0;
};

// The main screen's daily-offer icon.
class DailyOfferIcon : public engine::Component, public IMessageHandle {
public:
    bool isInGameMerge = false;
    std::string PanelPackTemplates = "DailyPackPanel";
    engine::Handle<engine::GameObject> go;
    std::vector<std::string> pool1, pool2, pool3;
    engine::Handle<engine::ui::Text> countdownText;
    PackStaterData psd;

    PackStaterData ResetPackage();
    void PackUpdate();
    void Handle(const Message& message) override;
    void OnClick();
    bool IsAnyOfferAvailable() const;

    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine SetUp();
    engine::Routine CountDown();
    engine::RoutineId setUp_ = 0, countDown_ = 0;
    std::vector<MessageSubscription> subscriptions_;
};

// The daily-pack panel's frame: close and the way to the shop.
class DailyPackPanelController : public engine::Component {
public:
    void OnBtnCloseClick();
    void OnBtnShopClick();

private:
    bool closing_ = false;
};

void RegisterDailyPackComponents();

}  // namespace game
