// The advert counters file, whatever its bytes: loading must end with a usable collection that names
// every placement of the settings, counting must work on it, and what is written back must read.
#include "FuzzSupport.h"

#include "engine/Files.h"
#include "shop/AdsController.h"
#include "shop/AdsDataFile.h"
#include "shop/PlayerClassifyController.h"

#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto dir = fuzzing::ScratchFolder("ads");
    fuzzing::QuietEngine(dir);
    static game::PlayerClassifyController classes = [] {
        game::PlayerClassifyController c;
        game::PlayerClassifyData d;
        for (int i = 0; i < game::PlayerClassifyData::kClassCount; ++i) {
            game::AdsSettings s;
            s.adsSettings = {{"Ad_Gem", 3, 600}, {"MilestoneX2", 5, 60}};
            d.adsSettingsCollection.push_back(s);
            d.adsFullConditions.emplace_back();
        }
        c.SetData(d);
        return c;
    }();
    const auto file = dir / game::AdsController::kDataFileName;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << fuzzing::Text(data, size);
    }
    game::AdsController ads(classes, nullptr);
    ads.OnRegistration();
    ads.LoadAdsData();
    for (const char* placement : {"Ad_Gem", "MilestoneX2"})
        if (ads.GetAdsDataByName(placement).adsName != placement) fuzzing::Broken("a placement of the settings is missing");
    ads.CanShowAds("Ad_Gem");
    ads.HasCooldown("MilestoneX2");
    ads.GetAdsCooldownSecond("Ad_Gem");
    ads.OnWatchAdsCompleted("Ad_Gem");
    const auto bytes = engine::Files::ReadAll(file);
    if (!bytes || !game::ads_file::Decode(*bytes)) fuzzing::Broken("the counters written back do not read");
    return 0;
}
