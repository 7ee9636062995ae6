#include "progression/LuckyGift.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/services/ShopSeam.h"
#include "progression/RewardGranter.h"

#include <cmath>
#include <string>

namespace game {

namespace {
constexpr const char* kFirstLuckyGift = "first_lucky_gift";
}

LuckyDraw DefaultLuckyDraw() {
    return [](int lo, int hi) { return engine::Random::Instance().Range(lo, hi + 1); };
}

LuckyGiftRow LuckyGiftRowFor(int roll) {
    if (roll < 15) return {"Gem", 3, 5};
    if (roll < 55) return {"Coin", 80, 119};
    if (roll < 95) return {"Energy", 18, 22};
    return {kLuckyGiftItem, 1, 1};
}

KeyValue GrantLuckyGift(DataController& dc, const std::string& placement, bool byAd, const LuckyDraw& draw) {
    auto& settings = engine::Settings::Instance();
    int roll = draw(0, 99);
    if (settings.GetInt(kFirstLuckyGift, 0) == 0) {
        settings.SetInt(kFirstLuckyGift, 1);
        roll = 100;  // the very first lucky gift is always the item
    }
    const LuckyGiftRow row = LuckyGiftRowFor(roll);
    const int amount = row.low == row.high ? row.low : draw(row.low, row.high);
    const KeyValue reward{row.key, std::to_string(amount)};
    GrantContext context;
    context.adPlacement = placement;
    // The grant saves: the roll's flag and the reward are kept together.
    RewardGranter(dc).Grant(GrantFeature::LuckyGift, {reward}, context);
    settings.Save();  // the first gift's flag, so that a restart does not force the item again
    if (byAd) {
        Service<IAds>::Get().OnWatchAdsCompleted(placement);
        FirebaseServiceController::LogAdsView(placement);
    }
    return reward;
}

// ---- Board gift cycle ----

bool BoardLuckyGiftCycle::Stored(const char* key, double& value) {
    const std::string text = engine::Settings::Instance().GetString(key, "");
    if (text.empty()) return false;
    try {
        size_t used = 0;
        value = std::stod(text, &used);
        return used == text.size() && std::isfinite(value);
    } catch (const std::exception&) {
        engine::Log().warn("stored {} \"{}\" is not a number; ignored", key, text);
        return false;
    }
}

void BoardLuckyGiftCycle::Stamp(const char* key, double now, bool save) {
    auto& settings = engine::Settings::Instance();
    settings.SetString(key, std::to_string(now));
    if (save) settings.Save();
}

void BoardLuckyGiftCycle::Start(double now, double cooldown) {
    cooldown_ = cooldown;
    offerLogged_ = false;
    offerDue_ = false;
    state_ = State::Waiting;
    double stamp = 0;
    // A stamp from the future (a clock set back) counts as old.
    if (Stored(kActiveKey, stamp) && now >= stamp && now - stamp < kWindow) state_ = State::Visible;
    if (Stored(kDeactiveKey, stamp) && now >= stamp && now - stamp < cooldown_) state_ = State::Cooldown;
}

bool BoardLuckyGiftCycle::Tick(double now, bool offerPossible, bool inTutorial) {
    if (!offerPossible) return false;
    if (!offerLogged_) {
        offerLogged_ = true;
        offerDue_ = true;
    }
    switch (state_) {
        case State::Waiting:
            state_ = State::Visible;
            Stamp(kActiveKey, now, false);
            remain_ = static_cast<int>(kWindow);
            return true;
        case State::Visible: {
            double active = now;
            Stored(kActiveKey, active);
            // Whole seconds since the showing, to the nearest: the ticks come a frame late, and
            // truncating that would skip a number and end the window a second early.
            remain_ = inTutorial ? static_cast<int>(kWindow) : static_cast<int>(kWindow - std::round(now - active));
            if (remain_ > 0) return true;
            state_ = State::Cooldown;
            Stamp(kDeactiveKey, now, true);
            return false;
        }
        case State::Cooldown: {
            double hidden = now;
            Stored(kDeactiveKey, hidden);
            if (now - hidden >= cooldown_) {
                state_ = State::Waiting;
                offerLogged_ = false;  // the next offer is logged again
            }
            return false;
        }
    }
    return false;
}

void BoardLuckyGiftCycle::Tapped(double now) { Stamp(kDeactiveKey, now, true); }

bool BoardLuckyGiftCycle::TakeOfferLog() {
    const bool due = offerDue_;
    offerDue_ = false;
    return due;
}

}  // namespace game
