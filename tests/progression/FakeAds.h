#pragma once
// An advertising facade whose rewarded videos end as the test says and whose placements count the
// views, as the shop's facade does.
#include "foundation/services/ShopSeam.h"

#include <functional>
#include <map>
#include <string>

namespace progtest {

struct FakeAds : game::IAds {
    bool ready = true;       // a rewarded video is ready
    bool earn = true;        // false: the player closes it early
    bool allowed = true;     // the placement's quota and cool-down allow a video
    int cooldown = 0;
    int cooldownSetting = 1800;  // the placement's configured cool-down
    int earnReports = 1;         // how often the facade reports one video's reward
    int videos = 0;          // videos shown
    std::map<std::string, int> counts;

    bool CanShowAds(const std::string&) override { return allowed; }
    bool IsRewardVideoAdsReady() override { return ready; }
    void ShowVideoReward(std::function<void()> onEarned, std::function<void()> onClosed) override {
        if (!ready) return;
        ++videos;
        for (int i = 0; earn && onEarned && i < earnReports; ++i) onEarned();
        if (onClosed) onClosed();
    }
    void OnWatchAdsCompleted(const std::string& placement) override { ++counts[placement]; }
    int GetAdsCount(const std::string& placement) override { return counts[placement]; }
    int GetAdsCooldownSecond(const std::string&) override { return cooldown; }
    int GetAdsCooldownSetting(const std::string&) override { return cooldownSetting; }
};

}  // namespace progtest
