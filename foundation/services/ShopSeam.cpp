#include "foundation/services/ShopSeam.h"

#include "platform/AdMediation.h"

namespace game {

// Without the shop's facade, rewarded videos come straight from the mediation stand-in.
bool IAds::IsRewardVideoAdsReady() {
    NotAvailable("IAds::IsRewardVideoAdsReady");
    return platform::AdMediation::Instance().IsRewardedVideoReady();
}

void IAds::ShowVideoReward(std::function<void()> onEarned, std::function<void()> onClosed) {
    NotAvailable("IAds::ShowVideoReward");
    platform::AdMediation::Instance().ShowRewardedVideo(std::move(onEarned), std::move(onClosed));
}

}  // namespace game
