/*
 * Fires a fixed series of SDK calls and keeps a tally of their answers. Expect raises the pending
 * count and returns the success action, Fail returns the failure action, and whichever one the
 * client calls lowers the count again. Some answers issue further calls, and these are counted
 * before the outer call is marked done, so the count does not touch zero too early. Analytics logs
 * and the keyboard shortcuts stay outside the tally. Start brings the core up from the fetched
 * configuration; Sample is called separately, after the login.
 */
#include "SampleTour.h"

#include "engine/Log.h"
#include "sdk/VornAnalytics.h"
#include "sdk/VornCore.h"
#include "sdk/VornDuration.h"
#include "sdk/VornRanking.h"
#include "sdk/VornUser.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

using namespace vorn;

namespace samples {

namespace {
// The example ranking event of the Escape shortcut and the address sent to input mails.
constexpr const char* kSampleEventId = "5f1e2d3c4b5a69788796a5b4";
constexpr const char* kSampleEmail = "sample@example.invalid";
}  // namespace

void VornSample::Log(const std::string& line) { engine::Log().info("[tour] {}", line); }

// Counts the call at once and returns the action that settles it. The flag is shared on the heap
// because copying a std::function copies its captures: all copies see the same flag, so a repeated
// success answer is counted once. The action holds this, so the component must outlive the calls
// it waits for.
std::function<void()> VornSample::Expect(const std::string& what) {
    ++pending_;
    auto done = std::make_shared<bool>(false);
    return [this, what, done] {
        if (*done) return;
        *done = true;
        --pending_;
        ++answered_;
    };
}

// Creating this action changes no count; only running it lowers pending, so it has to be paired
// with an Expect for the same call. A failed call is not added to answered_ but kept as text, for
// example "mails: 404 not found" for code 404.
std::function<void(int64_t, const std::string&)> VornSample::Fail(const std::string& what) {
    return [this, what](int64_t code, const std::string& error) {
        --pending_;
        failures_.push_back(fmt::format("{}: {} {}", what, code, error));
        engine::Log().error("[tour] {} failed: {} {}", what, code, error);
    };
}

void VornSample::Awake() {
    // The event is static and outlives this component, while the handler captures this. The token
    // is kept so that OnDestroy can remove the handler before the pointer goes stale.
    maintainToken_ = VornCoreBase::OnMaintain.Subscribe([this](const std::string& message) { Log("Main tain: " + message); });
}

void VornSample::OnDestroy() { VornCoreBase::OnMaintain.Unsubscribe(maintainToken_); }

// Without a core nothing is fetched and no login begins. The answer's handler keeps the raw core
// pointer, so the core must still exist when the configuration arrives.
void VornSample::Start() {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    core->GetConfig([core](const ConfigResponse& answer) {
        // The environment comes from the answer and has to be in place before Init runs.
        core->SetEnvironment(answer.environment);
        core->Init();
    });
}

// Issues all sections in one pass without waiting between them, so answers may come in a different
// order from the calls. Each Expect runs before its request, which keeps the count right even if a
// client answers inside the call itself.
void VornSample::Sample() {
    using LS = LevelTrackingStatus;
    // 1. User properties.
    {
        auto done = Expect("properties name");
        VornUser::GetProperties({PropertyPreset::name}, [this, done](const std::string& json) {
            Log("User Properties: " + json);
            // A reply that does not parse is still an answer: the exception ends here and done()
            // below runs either way.
            try {
                const auto j = nlohmann::json::parse(json);
                // Both keys are tested first because the const operator[] of the JSON library must
                // not be used with a missing key.
                if (j.contains("data") && j["data"].contains("name")) Log("name: " + j["data"]["name"].dump());
            } catch (const std::exception&) {
            }
            done();
        }, Fail("properties name"));
        auto done2 = Expect("properties");
        VornUser::GetProperties({PropertyPreset::name, PropertyPreset::avatar, PropertyPreset::facebookId, PropertyPreset::email, PropertyPreset::scene},
                                [this, done2](const std::string& json) {
                                    Log("User Properties: " + json);
                                    done2();
                                },
                                Fail("properties"));
    }
    // 2-3. Level and mini-game logs.
    for (const char* level : {"1_1_1", "1_2_1", "1_3_1", "1_4_1", "2_1_1"}) {
        // Each level is logged as a start followed by its result; these five are wins, and 2_2_1
        // below is the lost one.
        VornAnalytics::LevelLog(level, LS::start, "A", "2", "");
        VornAnalytics::LevelLog(level, LS::win, "A", "2", "");
    }
    VornAnalytics::LevelLog("2_2_1", LS::start, "A", "2", "");
    VornAnalytics::LevelLog("2_2_1", LS::lose, "A", "2", "");
    // Ten levels times six statuses make 60 log calls. Every level is started three times and ends
    // once as a win, once as a loss and once as a quit.
    for (const char* level : {"1_1_1", "1_2_1", "1_3_1", "1_4_1", "1_5_1", "1_5_2", "1_5_3", "2_1_1", "2_2_1", "2_2_2"})
        for (LS s : {LS::start, LS::win, LS::start, LS::lose, LS::start, LS::quit})
            VornAnalytics::LevelLogForMiniGame("miniGame1", level, s, "", "", "", "n/a");
    // 4. Task logs.
    for (const auto& [priority, duration] : {std::pair{1, 240}, std::pair{2, 500}}) {
        // One quest goes through start, candone and done in that order, and only the done call
        // carries the duration: 240 for priority 1, then 500 for priority 2.
        VornAnalytics::TaskQuestLog("3", "q_1", priority, TaskQuestStatus::start, "A", "2", "");
        VornAnalytics::TaskQuestLog("3", "q_1", priority, TaskQuestStatus::candone, "A", "2", "");
        VornAnalytics::TaskQuestLog("3", "q_1", priority, TaskQuestStatus::done, duration, "A", "2", "");
    }
    // 5. Resource logs.
    struct Resource { const char* level; FlowType flow; const char* currency; const char* detail; int64_t amount; };
    // The rows alternate between spending and earning, a pair each for gem, energy and coin, so
    // both flows are logged for each currency.
    for (const Resource& r : {Resource{"1_1_1", FlowType::spend, "gem", "buy_item_t_01", 5}, Resource{"1_2_1", FlowType::earn, "gem", "ads_relax", 5},
                              Resource{"1_3_1", FlowType::spend, "energy", "r_04", 6}, Resource{"1_4_1", FlowType::earn, "energy", "r_46", 50},
                              Resource{"1_5_1", FlowType::spend, "coin", "decoration_d_03", 200}, Resource{"1_6_1", FlowType::earn, "coin", "b_2", 20}})
        VornAnalytics::ResourceLog(r.level, r.flow, r.currency, "map_1", r.detail, r.amount, "A", "2", "");
    // 6. Ad logs.
    VornAnalytics::AdImpressionLog("1_1_1", AdPlatform::Ironsource, "facebook", "rewarded_video", 0.018829, "A", "2", "");
    VornAnalytics::AdsLog("1_1_1", AdType::videoReward, "pearl_gem", "A", "2", AdActionType::show, "");
    VornAnalytics::AdsLog("1_2_1", AdType::videoReward, "pearl_gem", "A", "2", AdActionType::click, "");
    VornAnalytics::AdsLog("1_3_1", AdType::videoReward, "pearl_gem", "A", "2", AdActionType::view, "");
    // 7. Funnel.
    for (int i = 1; i <= 6; ++i) VornAnalytics::FunnelLog("tutorial_funnel", i, fmt::format("step {}", i), "A", "", "");
    // 8. Time.
    if (auto* core = VornCoreBase::GetInstance()) Log(fmt::format("Time: {}", core->GetServerUtcTime()));
    // 9. Gift code.
    {
        auto done = Expect("gift code");
        // This client reports a failure as text without a code. The wrapper passes 0, so the entry
        // reads "gift code: 0" followed by the text.
        auto fail = Fail("gift code");
        ValidatorGiftCode::RedeemGiftCode("test2", [this, done](const std::string& answer) {
            Log("Gift code result: \n" + answer);
            done();
        }, [fail](const std::string& error) { fail(0, error); });
    }
    // 10. Mail box.
    {
        auto done = Expect("trigger point");
        // The failure action is kept in f so that the handler can log its own line and still
        // settle the count through it.
        VornMailBox::ActivatedTriggerPoint("level7", [this, done] {
            Log("Active TriggerPoint level7 success");
            done();
        }, [this, f = Fail("trigger point")](int64_t c, const std::string& e) {
            Log("Active TriggerPoint level7 false");
            f(c, e);
        });
        auto count = Expect("mail count");
        VornMailBox::GetMailCount([this, count](int64_t n) {
            Log(fmt::format("Mail Count: {}", n));
            count();
        }, Fail("mail count"));
        auto number = Expect("mail number");
        VornMailBox::GetMailNumber([this, number](const std::optional<MailNumnberInfo>& info) {
            // An answer without a record is logged as reward 0 and still counts as answered.
            Log(fmt::format("Mail Reward: {}", info ? info->Reward : 0));
            number();
        }, Fail("mail number"));
        auto mails = Expect("mails");
        VornMailBox::GetMails([this, mails](const std::optional<std::vector<MailBoxItem>>& list) {
            // A missing list is treated as an empty one. The loop runs over a copy that lives
            // until it ends, so the later callbacks capture the title by value and do not refer to
            // mail.
            for (const auto& mail : list.value_or(std::vector<MailBoxItem>{})) {
                Log(fmt::format("mail {} '{}' type {}", mail.id, mail.title, static_cast<int>(mail.type)));
                auto read = Expect("read mail");
                VornMailBox::ReadMail(mail.id, [this, read, title = mail.title] {
                    Log("Read mail '" + title + "' success");
                    read();
                }, [this, f = Fail("read mail"), title = mail.title](int64_t c, const std::string& e) {
                    engine::Log().warn("Read mail '{}' error", title);
                    f(c, e);
                });
                // Only an input mail that has not been used yet gets a submission, which is
                // counted apart from its read call.
                if (mail.type == MailContentType::Input && !mail.used) {
                    auto submit = Expect("submit input");
                    VornMailBox::SubmitInput(mail.id, kSampleEmail, [this, submit] {
                        Log("Submit Email success");
                        submit();
                    }, Fail("submit input"));
                }
            }
            // Comes after the loop on purpose. With two plain mails and nothing else open, pending
            // goes from 1 to 3 and only then to 2; settling first would let it reach 0 while the
            // reads were still to be sent.
            mails();
        }, "vi", Fail("mails"));
    }
    // 11. Invite count (its client calls back only on success: a failure stays pending).
    {
        auto done = Expect("invite count");
        VornUser::GetInviteCount([this, done](int n) {
            Log(fmt::format("Inivte Count: {}", n));
            done();
        });
    }
    // 12. Leaderboards.
    {
        auto update = Expect("leaderboard score");
        VornLeaderboard::UpdateScore(1000, [this, update] {
            Log("Update Score Leaderboard Success");
            update();
        }, Fail("leaderboard score"));
        auto global = Expect("global board");
        VornLeaderboard::GetLeaderBoardGlobal([global](const LeaderboardInfo&) { global(); }, Fail("global board"));
        auto country = Expect("country board");
        VornLeaderboard::GetLeaderBoardInCountry([country](const LeaderboardInfo&) { country(); }, Fail("country board"));
        auto season = Expect("season events");
        VornLeaderboadSeason::GetActiveEventsData([this, season](const std::vector<VornLeaderboadSeason::EventData>& events) {
            // Only the first active event is used. With no events there are no follow-up calls,
            // and the request itself still counts as answered.
            if (!events.empty()) {
                const auto& e = events.front();
                Log("Event Leaderboard Season: " + e.id);
                auto score = Expect("season score");
                VornLeaderboadSeason::UpdateScore(e.id, 1000, [this, score] {
                    Log("Update Score Leaderboard Season Success");
                    score();
                }, Fail("season score"));
                auto board = Expect("season board");
                VornLeaderboadSeason::GetLeaderBoard(e.id, [board](const LeaderboardInfo&) { board(); }, Fail("season board"));
            }
            season();
        }, Fail("season events"));
    }
    // 13. Counter log (the repeated name adds up).
    VornAnalytics::CounterLog({{"0.Show", 1}, {"1.Quit", 1}, {"2.ClickBuy", 1}, {"3.Success", 1}, {"4.Failed", 1},
                               {"4.0PurchasingUnavailable", 5}, {"4.1ExistingPurchasePending", 2}, {"4.2ProductUnavailable", 2}, {"2.ClickBuy", 1}},
                              "inapp_tracking", "auto", "pigy_bank", "3", "7");
}

// Sends the claim to the timeline or the progress client. Both outcomes are only logged, so a
// refused claim never shows up in Failures().
void VornSample::Claim(bool timeline, const std::string& eventId) {
    auto ok = [this] { Log("Claim reward succeeded"); };
    auto bad = [this](int64_t, const std::string&) { Log("Claim reward failed"); };
    if (timeline) VornEventTimeline::ClaimReward(eventId, ok, bad);
    else VornEventProgress::ClaimReward(eventId, ok, bad);
}

// The action and the delay are taken by value so that they live in the routine's own frame across
// the wait; references could dangle once the caller has returned.
engine::Routine VornSample::DelayRun(std::function<void()> action, double delay) {
    co_await engine::WaitSeconds(delay);
    if (action) action();
}

// Handles one key by its name and ignores unknown ones. Requests made here are not counted, and
// several pass an empty failure handler, so their failures leave no trace in the tally.
void VornSample::OnKey(const std::string& key) {
    if (key == "escape") {
        // The present value is sent and then raised, whatever the answer: the first press sends
        // 700, the second 701.
        VornEventProgress::UpdateScore(kSampleEventId, score);
        ++score;
    } else if (key == "backspace") {
        VornEventProgress::GetEventData("level7", [this](const VornEventProgress::EventData& e) { Log("Event Progress " + e.id); }, {});
        VornEventTimeline::GetActiveEventsData(20, [this](const std::vector<VornEventTimeline::EventData>& events) {
            for (const auto& e : events) {
                Log("event " + e.id);
                VornEventTimeline::UpdateScoreAndGetLeaderBoard(e.id, 250, [this](const std::vector<UserData>& rows) {
                    Log(fmt::format("{} rows", rows.size()));
                }, {});
            }
        }, {});
    } else if (key == "return") {
        for (bool timeline : {false, true}) {
            // The handler copies timeline because the answer may arrive after the loop has moved
            // on, and the claim must go to the client that listed the event.
            auto each = [this, timeline](const std::vector<EventFinishedData>& finished) {
                for (const auto& e : finished) {
                    Log("finished " + e.id);
                    Claim(timeline, e.id);
                    // Claims the same event again three seconds later, whatever the first claim
                    // returned. The id is copied since the list belongs to the answer and may be
                    // gone by then.
                    StartRoutine(DelayRun([this, timeline, id = e.id] { Claim(timeline, id); }, 3));
                }
            };
            if (timeline) VornEventTimeline::GetFinishEvents(each, {});
            else VornEventProgress::GetFinishEvents(each, {});
        }
    } else if (key == "s") {
        DurationWatcher::StartWatch("map_1");
    } else if (key == "e") {
        // Stops the watch that "s" started; both keys must use the same name, "map_1".
        Log(fmt::format("Duration: {}", DurationWatcher::StopWatch("map_1")));
    }
}

}  // namespace samples
