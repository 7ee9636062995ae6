// The analytics half of the Firebase facade: one operation per event, fixed names and parameters.
#include "foundation/FirebaseServiceController.h"

#include "engine/JsonText.h"
#include "engine/Settings.h"
#include "foundation/ConfigLoader.h"
#include "foundation/DataController.h"
#include "records/TestIdCollection.h"
#include "foundation/Utils.h"
#include "foundation/services/LiveSeam.h"
#include "platform/AnalyticsService.h"
#include "platform/DeviceInfo.h"

#include <fmt/format.h>

#include <algorithm>
#include <sstream>

namespace game {

namespace {
using platform::AnalyticsParam;
using platform::AnalyticsService;

// All events of this file leave through here. There is no test-device check at this point, so a
// method that must stay silent on test devices has to make that check itself before calling.
void Send(const std::string& name, std::vector<AnalyticsParam> params = {}) {
    AnalyticsService::Instance().LogEvent(name, std::move(params));
}
// These three helpers fix the type a value is sent with, so numbers go out as numbers and not as
// text. Int widens to long long, which lets callers pass a plain int.
AnalyticsParam Text(const char* name, const std::string& v) { return {name, v}; }
AnalyticsParam Int(const char* name, long long v) { return {name, v}; }
AnalyticsParam Real(const char* name, double v) { return {name, v}; }

// Gives 0 when there is no data controller, so events that carry the level still go out before the
// data exists.
int PlayerLevel() {
    auto* dc = DataController::Instance();
    return dc ? dc->GetGameData().Level : 0;
}

// Cut at a character boundary so the excerpt stays valid text.
std::string FirstCharacters(const std::string& text, size_t count) {
    // The count is in UTF-16 units, not bytes, so a character outside the basic plane uses up two
    // of them.
    std::u16string units = Utils::ToUtf16(text);
    size_t cut = std::min(count, units.size());
    // Steps back by one unit when the cut would split a surrogate pair. With a limit of 100 and an
    // emoji in units 99 and 100 (counted from 0), the cut moves to 99 and the emoji is dropped
    // whole. A text that fits within the limit is not shortened.
    if (cut > 0 && cut < units.size() && units[cut - 1] >= 0xD800 && units[cut - 1] < 0xDC00) --cut;
    // Outside text may hold bytes that are not UTF-8 (or encoded surrogate halves): replaced.
    return engine::ValidUtf8(Utils::ToUtf8(units.substr(0, cut)));
}
}  // namespace

// Holds only the result of the latest IsTestDevice call. Read directly, it is false until the
// first call has run.
bool FirebaseServiceController::isTestDevide = false;

// The answer is worked out anew on every call and the field is overwritten, so a changed list
// takes effect at the next call. Each call goes through LoadConfig, which matters to anyone
// calling this often.
bool FirebaseServiceController::IsTestDevice() {
    // The parsed list: an id that is only part of another listed id (or of the text around the
    // list) is no match.
    isTestDevide = false;
    try {
        const auto list = LoadConfig<TestIdCollection>("test_ids");
        // The device id must equal a list entry exactly, including upper and lower case.
        isTestDevide = std::find(list.ids.begin(), list.ids.end(), platform::DeviceInfo::DeviceId()) != list.ids.end();
    } catch (const std::exception&) {
        // logged where the text was refused; no list, no test device
    }
    return isTestDevide;
}

// Test devices send nothing here, so trial runs do not count in the guide's figures. The two ad
// methods below follow the same rule.
void FirebaseServiceController::LogUserGuideByStep(const std::string& step) {
    if (IsTestDevice()) return;
    Send("UserGuideByStep", {Text("source_user_guide", step)});
}

void FirebaseServiceController::LogAdsShow(const std::string& adName) {
    if (IsTestDevice()) return;
    Send("ads_show", {Text("source_ads_show", adName)});
}

void FirebaseServiceController::LogAdsView(const std::string& adName) {
    if (IsTestDevice()) return;
    Send("ads_viewed", {Text("source_ads_viewed", adName)});
}

// The number becomes part of the event name, so the range check keeps the set of names to three: 2
// sends "Complete_Res_2", while 0 or 4 sends nothing.
void FirebaseServiceController::LogCompleteRes(int restaurant) {
    if (restaurant >= 1 && restaurant <= 3) Send(fmt::format("Complete_Res_{}", restaurant));
}

// Same range rule as for the completed restaurants: 3 sends "Join_Res_3" and 4 is dropped.
void FirebaseServiceController::LogJoinRes(int restaurant) {
    if (restaurant >= 1 && restaurant <= 3) Send(fmt::format("Join_Res_{}", restaurant));
}

void FirebaseServiceController::LogEventBuyItemGem(const std::string& id, double value) {
    Send("buy_item_gem", {Text("source", id), Real("value", value)});
}

// The event name says coin although the method says cash; reports that look for this event depend
// on the sent name.
void FirebaseServiceController::LogEventBuyItemCash(const std::string& id, double value) {
    Send("buy_item_coin", {Text("source", id), Real("value", value)});
}

void FirebaseServiceController::LogEvent(const std::string& name) { Send(name); }

void FirebaseServiceController::LogAdImpression(const std::string& adPlatform, const std::string& adSource,
                                                const std::string& adUnitName, const std::string& adFormat, double value,
                                                const std::string& currency) {
    Send("ad_impression", {Text("ad_platform", adPlatform), Text("ad_source", adSource), Text("ad_unit_name", adUnitName),
                           Text("ad_format", adFormat), Real("value", value), Text("currency", currency)});
}

void FirebaseServiceController::LogErrorBoard() { Send("NoItemOnBoard"); }

// The length is that of the full text in UTF-16 units, so the excerpt still shows how much was
// cut: a plain text of 250 letters gives "length 250: " and its first 100 letters.
std::string FirebaseServiceController::Excerpt(const std::string& text) {
    return fmt::format("length {}: {}", Utils::ToUtf16(text).size(), FirstCharacters(text, 100));
}

// A save text holds the player's name and ids: only its length and a short excerpt go out.
void FirebaseServiceController::LogErrorDeserializeData(const std::string& data, const std::string& error) {
    // The error text is shortened to 100 units as well, since a parser's message may quote part of
    // its input.
    Send("ErrorDeserializeData", {Text(AnalyticsService::kParamItemName, FirstCharacters(error, 100)),
                                  Text(AnalyticsService::kParamValue, Excerpt(data))});
}

// The backup text is shortened through Excerpt too, so the full record is not sent; the device id
// goes along as the item name.
void FirebaseServiceController::LogUsingBackUpData(const std::string& data) {
    Send("UsingBackUpData", {Text(AnalyticsService::kParamItemName, platform::DeviceInfo::DeviceId()),
                             Text(AnalyticsService::kParamValue, Excerpt(data))});
}

void FirebaseServiceController::LogStartDailyMission() { Send("StartDailyMission"); }
void FirebaseServiceController::LogFinishDailyMission() { Send("FinishDailyMission"); }

// Mission "5" is sent as source "Mission_5"; the event name stays the same for all missions.
void FirebaseServiceController::LogFinishEachDailyMission(const std::string& missionId) {
    Send("FinishEachDailyMission", {Text("source", "Mission_" + missionId)});
}

void FirebaseServiceController::LogSkipStory(const std::string& key) {
    // The item name carries the language setting, with "English" standing in when none is stored.
    Send("SkipStory", {Text(AnalyticsService::kParamItemName, engine::Settings::Instance().GetString("language", "English")),
                       Text(AnalyticsService::kParamValue, key)});
}

// A coin or gem spend sends two events: its own, then the general one. Any other currency sends
// only the general event. A caller should therefore not add LogSpendCoin or LogSpendGem for the
// same spend, or it would be counted twice.
void FirebaseServiceController::LogSpend(const std::string& currency, int amount, const std::string& source) {
    if (currency == "coin") LogSpendCoin(source, amount);
    if (currency == "gem") LogSpendGem(source, amount);
    Send(AnalyticsService::kEventSpendVirtualCurrency,
         {Text(AnalyticsService::kParamVirtualCurrencyName, currency), Int(AnalyticsService::kParamValue, amount),
          Text(AnalyticsService::kParamItemName, source)});
}

void FirebaseServiceController::LogSpendCoin(const std::string& source, int value) {
    Send("Spend_Coin", {Text("source", source), Int("value", value)});
}

void FirebaseServiceController::LogSpendGem(const std::string& source, int value) {
    Send("Spend_Gem", {Text("source", source), Int("value", value)});
}

// Mirrors LogSpend: "gem" with 20 sends Earn_Gem and then the general earn event, both with 20.
void FirebaseServiceController::LogEarn(const std::string& currency, int amount, const std::string& source) {
    if (currency == "coin") LogEarnCoin(source, amount);
    if (currency == "gem") LogEarnGem(source, amount);
    Send(AnalyticsService::kEventEarnVirtualCurrency,
         {Text(AnalyticsService::kParamVirtualCurrencyName, currency), Int(AnalyticsService::kParamValue, amount),
          Text(AnalyticsService::kParamItemName, source)});
}

void FirebaseServiceController::LogEarnCoin(const std::string& source, int value) {
    Send("Earn_Coin", {Text("source", source), Int("value", value)});
}

void FirebaseServiceController::LogEarnGem(const std::string& source, int value) {
    Send("Earn_Gem", {Text("source", source), Int("value", value)});
}

// Reports an order's start once. The marker key is the order id followed by "start", so "1_2_3"
// uses "1_2_3start", and later calls return before either the task tracking or the event.
void FirebaseServiceController::LogEventTaskStart(const std::string& orderId) {
    auto& settings = engine::Settings::Instance();
    const std::string key = orderId + "start";
    if (settings.HasKey(key)) return;
    // Only the presence of the key is tested, so the stored text does not matter.
    settings.SetString(key, "");
    Service<IAPIController>::Get().TrackTask("ta_" + orderId, TaskQuestStatus::Start);
    Send(AnalyticsService::kEventLevelStart, {Text("TaskID", orderId), Int("Level", PlayerLevel())});
}

// Keeps no marker, unlike the start, so each call sends an event; the level is the one at the time
// of the call.
void FirebaseServiceController::LogEventTaskEnd(const std::string& orderId) {
    Send(AnalyticsService::kEventLevelEnd, {Text("TaskID", orderId), Int("Level", PlayerLevel())});
}

void FirebaseServiceController::TrackingEventCollect(const std::string& status) {
    Send("event_collect", {Text("source", status)});
}
void FirebaseServiceController::TrackingEventRanking(const std::string& status) {
    Send("event_ranking", {Text("source", status)});
}
void FirebaseServiceController::TrackingEvenAchievement(const std::string& status) {
    Send("event_achievement", {Text("source", status)});
}
void FirebaseServiceController::TrackingEventRush(const std::string& status) {
    Send("event_rush", {Text("source", status)});
}

void FirebaseServiceController::LogEventIAPOnTask(const std::string& packId) {
    std::string taskId;  // no current order: the event still goes out, with an empty order id
    if (auto* dc = DataController::Instance()) {
        // Walks from the back and stops after one step, so the last current order is the one
        // reported. On an empty list the body does not run.
        for (auto it = dc->ListGameCurrentTasks.rbegin(); it != dc->ListGameCurrentTasks.rend(); ++it) {
            taskId = *it ? (*it)->TaskID : "";
            break;
        }
        // With no current orders the user property keeps its earlier value instead of being
        // overwritten.
        if (!dc->ListGameCurrentTasks.empty()) AnalyticsService::Instance().SetUserProperty("task_played", taskId);
    }
    Send("iap_on_task", {Text("source_iap_on_task", packId), Text(AnalyticsService::kParamLevelName, taskId)});
}

void FirebaseServiceController::LogFirstIAP() {
    // The level is sent as text, so level 7 becomes "level_7".
    Send("first_inapp", {Text("level_name", fmt::format("level_{}", PlayerLevel()))});
}

void FirebaseServiceController::LogEventBoosterUsed(const std::string& /*boosterId*/) {}

// Joins the parts of an order id into one run of digits: "1_12_7" becomes "112007". Missing parts
// count as empty, which keeps the three index reads below within bounds.
std::string FirebaseServiceController::ConvertTaskID2Number(const std::string& orderId) {
    std::vector<std::string> parts;
    std::stringstream ss(orderId);
    for (std::string p; std::getline(ss, p, '_');) parts.push_back(p);
    while (parts.size() < 3) parts.emplace_back();
    // A leading part of "0" is left out, so "0_4_12" gives "4012" and not "04012".
    std::string out = parts[0] == "0" ? "" : parts[0];
    out += parts[1];
    const std::string& third = parts[2];
    // The third part is padded to three digits, so "7" becomes "007" and "12" becomes "012".
    if (third.size() == 1) out += "00" + third;
    else if (third.size() == 2) out += "0" + third;
    else if (third.size() == 3) out += third;
    return out;
}

}  // namespace game
