/*
 * Supplies the fakes and the set-up for tests of the advertising controller: a test sets ready
 * flags to decide what a fake offers, and reads counters or lists to see what was asked of it. The
 * fakes run their callbacks before the show call returns, so a result can be checked on the next
 * line without waiting. SetUp marks the player data as loaded, fills the class settings, builds
 * the controller through MakeAds and then installs the attribution recorder. The controller keeps
 * reading the fixture's class settings, so a test may replace them later with SetData.
 */
#pragma once
// The advertising facade on a fake clock over a data controller, with a scripted mediation client,
// and a recording attribution service.
#include "../foundation/DataFixture.h"

#include "engine/DateTime.h"
#include "shop/AdsController.h"
#include "shop/PlayerClassifyController.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace shoptest {

struct FakeMediation final : game::IAdsMediation {
    bool rewardedReady = false, interstitialReady = false;
    int rewardedShows = 0, interstitialShows = 0;
    std::vector<bool> banner;  // each show (true) or hide (false)
    bool IsRewardedAdReady() override { return rewardedReady; }
    // The ready flag is not consulted here, so a show counts even when the flag is false. The
    // earned callback runs before the closed one, and the unnamed third callback is dropped.
    void ShowRewardedAd(std::function<void()> earned, std::function<void()> closed, std::function<void()>) override {
        ++rewardedShows;
        if (earned) earned();
        if (closed) closed();
    }
    bool IsInterstitialReady() override { return interstitialReady; }
    void ShowInterstitial(std::function<void()> closed, std::function<void()>) override {
        ++interstitialShows;
        if (closed) closed();
    }
    void ShowBanner() override { banner.push_back(true); }
    void HideBanner() override { banner.push_back(false); }
};

struct FakeChild final : game::IAdsInterface {
    bool video = false, interstitial = false;
    int videoShows = 0, interstitialShows = 0;
    bool IsVideoRewardAdsReady() override { return video; }
    // Runs the earned callback alone; the second one is ignored.
    void ShowVideoAds(std::function<void()> earned, std::function<void()>) override {
        ++videoShows;
        if (earned) earned();
    }
    bool IsInterstitialAdsReady() override { return interstitial; }
    void ShowInterstitial(std::function<void()> closed) override {
        ++interstitialShows;
        if (closed) closed();
    }
};

struct RecordingAttribution final : game::IAdjustTrackingController {
    // Borrowed from the fixture: the vector must outlive the installed service.
    std::vector<std::pair<std::string, int>>* log;
    explicit RecordingAttribution(std::vector<std::pair<std::string, int>>* l) : log(l) {}
    void TrackAdsFull5(int level) override { log->emplace_back("AdsFull5", level); }
    void TrackAdsFull10(int level) override { log->emplace_back("AdsFull10", level); }
};

// Seven classes; every class lists "Zero" (quota 0) and "Three" (3 a day, 600 s apart).
inline game::PlayerClassifyData Classes() {
    game::PlayerClassifyData d;
    for (int c = 0; c < 7; ++c) {
        game::AdsSettings s;
        s.adsSettings = {{"Zero", 0, 600}, {"Three", 3, 600}};
        d.adsSettingsCollection.push_back(s);
        game::AdsFullCondition f;  // DecorCount 1, TimeCheck 300, the rest 1000
        d.adsFullConditions.push_back(f);
    }
    d.LevelBannerAds = 8;
    return d;
}

struct AdsFixture : datatest::DataFixture {
    game::PlayerClassifyController classes;
    std::unique_ptr<game::AdsController> ads;
    FakeMediation* mediation = nullptr;
    std::vector<std::pair<std::string, int>> attributions;

    void SetUp() override {
        DataFixture::SetUp();
        dc->isInitData = true;
        classes.SetData(Classes());
        ads = MakeAds();
        game::Service<game::IAdjustTrackingController>::Install(std::make_unique<RecordingAttribution>(&attributions));
    }
    // The controller owns the client, so the raw pointer is taken before the move empties the
    // unique_ptr. A second call points mediation at the newest controller's client, whose flags
    // and counters start afresh.
    std::unique_ptr<game::AdsController> MakeAds() {
        auto m = std::make_unique<FakeMediation>();
        mediation = m.get();
        auto a = std::make_unique<game::AdsController>(classes, std::move(m));
        a->OnRegistration();
        return a;
    }
    void SetLocal(int y, int mo, int d, int h, int mi, int s) { clock->SetLocal(engine::DateTime::Make(y, mo, d, h, mi, s)); }
    std::filesystem::path File() const { return dir / game::AdsController::kDataFileName; }
};

}  // namespace shoptest
