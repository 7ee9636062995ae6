/*
 * Holds back the answers of a live backend so that a test decides when, in what order and whether
 * they arrive. Requests made through the facade land in the fake's lists together with their
 * callbacks, and the test calls a stored callback to play the server's reply. Gift codes are the
 * exception and are answered within the call. Time comes from two sources, a plain number for the
 * game time and the fake clock for UTC, both read afresh at each call. The helper functions build
 * event and leaderboard answers to pass to the callbacks.
 */
#pragma once
// A data controller on a fake clock with the live facade over a scripted backend and the
// live-operations controller: answers come when the test gives them.
#include "../foundation/DataFixture.h"

#include "live/APIController.h"
#include "live/LiveopsController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace livetest {

// The lists grow in call order and the fake never empties them, so an index names the same request
// for the whole test. A callback that the test does not call stands for an answer that never came.
struct FakeBackend final : game::ILiveBackend {
    bool loggedIn = false;
    std::vector<std::function<void(double)>> timeRequests;
    // One slot, not a list: a later OnConfig call replaces the handler.
    std::function<void(int, const std::string&)> config;
    std::vector<std::function<void(const Events&)>> activeRequests;
    std::vector<std::function<void(const Finishes&)>> finishRequests;
    // Entry i here belongs to entry i of boardAnswers, since one call appends to both.
    std::vector<std::pair<std::string, int>> boardRequests;
    std::vector<std::function<void(const Rows&)>> boardAnswers;
    // Filled by UpdateScore alone, which expects no answer. A score sent along with a leaderboard
    // request goes to boardRequests instead.
    std::vector<std::pair<std::string, int>> scores;
    std::vector<std::vector<game::ProfileProperty>> properties;
    std::vector<std::string> logs;  // funnel, task and level logs as one line each
    // Runs parallel to activeRequests, one rating for each request.
    std::vector<double> ratingPoints;
    int relogins = 0;

    bool IsLoggedIn() override { return loggedIn; }
    void ReLogIn(int) override { ++relogins; }
    void GetUtcTime(std::function<void(double)> f) override { timeRequests.push_back(std::move(f)); }
    void OnConfig(std::function<void(int, const std::string&)> f) override { config = std::move(f); }
    void GetActiveEvents(double rating, std::function<void(const Events&)> f) override {
        ratingPoints.push_back(rating);
        activeRequests.push_back(std::move(f));
    }
    void GetFinishEvents(std::function<void(const Finishes&)> f) override { finishRequests.push_back(std::move(f)); }
    void UpdateScoreAndGetLeaderboard(const std::string& id, int score, std::function<void(const Rows&)> f) override {
        boardRequests.emplace_back(id, score);
        boardAnswers.push_back(std::move(f));
    }
    void UpdateScore(const std::string& id, int score) override { scores.emplace_back(id, score); }
    // Claims wait for the test to answer them.
    std::vector<std::string> claims;
    // The success callback is first and the failure callback second, at the same index as the id
    // in claims.
    std::vector<std::pair<std::function<void()>, std::function<void()>>> claimAnswers;
    void ClaimReward(const std::string& id, std::function<void()> ok, std::function<void()> fail) override {
        claims.push_back(id);
        claimAnswers.emplace_back(std::move(ok), std::move(fail));
    }
    void SetUserProperties(const std::vector<game::ProfileProperty>& p) override { properties.push_back(p); }
    void FunnelLog(const std::string& funnel, int priority, const std::string& action) override {
        logs.push_back("funnel " + funnel + " " + std::to_string(priority) + " " + action);
    }
    void TaskQuestLog(const std::string& level, const std::string& task, game::TaskQuestStatus s) override {
        // The status is logged as its number, so a test compares against text such as "task 5 a
        // 1".
        logs.push_back("task " + level + " " + task + " " + std::to_string(static_cast<int>(s)));
    }
    void LevelLogStart(const std::string& level) override { logs.push_back("level " + level); }
    void RedeemGiftCode(const std::string& code, std::function<void(const std::string&)> ok,
                        std::function<void(const std::string&)> err) override {
        // "GOOD" yields a pack of 50 Gem. "BROKEN" reports success with text that is not JSON,
        // which takes the caller into its own parsing failure. Any other code gets the error
        // callback.
        if (code == "GOOD") ok(R"({"PackID":"","Price":0,"PackName":"","Items":[{"Key":"Gem","Value":"50"}],"packLifeTime":0})");
        else if (code == "BROKEN") ok("not a pack");
        else err("This giftcode out of quota");
    }
};

// An event answer: id, score type, end stamp (seconds since 2000), milestones text.
inline vorn::VornEventTimeline::EventData Event(const std::string& id, const std::string& type, double endStamp,
                                                const std::string& milestones = "[1,2,3,10,20]") {
    vorn::VornEventTimeline::EventData e;
    e.id = id;
    e.scoreType = type;
    // Event times count 100 ns ticks from year 1, so the seconds between year 1 and 2000 are added
    // before scaling by 1e7. Stamp 0 becomes 630822816000000000.
    e.endTime = static_cast<int64_t>((endStamp + 63082281600.0) * 1e7);
    e.milestones = milestones;
    e.rewards = {{1, 1, "first"}, {2, 3, "second"}, {4, 10, "third"}};
    return e;
}

// Not inlined: inlined into a loop, GCC 12 at -O3 misreads its string copies as overlapping.
[[gnu::noinline]] inline vorn::UserData Row(const std::string& name, int score, bool self = false) {
    // The user id is derived from the name, so two rows with the same name are the same user.
    vorn::UserData r;
    r.userId = "id-" + name;
    r.userName = name;
    r.avatar = "3";
    r.score = score;
    r.isSelf = self;
    return r;
}

struct LiveFixture : datatest::DataFixture {
    // Not owned: the object belongs to api, and the pointer is dead once TearDown has reset api.
    FakeBackend* backend = nullptr;
    std::unique_ptr<game::APIController> api;
    std::unique_ptr<game::LiveopsController> live;
    double gameTime = 0;

    void SetUp() override {
        DataFixture::SetUp();
        auto b = std::make_unique<FakeBackend>();
        // The pointer is taken before the move, which leaves b empty.
        backend = b.get();
        api = std::make_unique<game::APIController>(std::move(b), [this] { return gameTime; },
                                                    [this] { return clock->UtcNow(); });
        live = std::make_unique<game::LiveopsController>();
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp. The base goes last because api's time callback
        // reads the fixture's clock.
        live.reset();
        api.reset();
        DataFixture::TearDown();
    }
    // A reference into the data controller, so a change made through it is seen by the code under
    // test.
    game::LiveopsData& progress() { return dc->LiveopsData(); }
    void SetLevel(int level) { data().Level = level; }
    // Sets the device's local time (its zone offset stays).
    void At(const engine::DateTime& local) { clock->SetLocal(local); }
};

}  // namespace livetest
