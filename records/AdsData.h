#pragma once
// The per-placement advert counters kept in "ads_data.dat": for each placement, the views counted
// on the day of its last counted view and that view's time stamp (seconds since 2000, 0: never).
#include "records/JsonCodec.h"

#include <string>
#include <vector>

namespace game {

class AdsData {
public:
    std::string adsName;
    int adsCount = 0;
    double adsTimeStamp = 0;

    AdsData() = default;
    explicit AdsData(std::string name) : adsName(std::move(name)) {}
};

class AdsDataCollection {
public:
    std::vector<AdsData> adsCollection;
};

template <>
struct JsonFields<AdsData> {
    using T = AdsData;
    static constexpr auto list = std::make_tuple(Field("adsName", &T::adsName), Field("adsCount", &T::adsCount),
                                                 Field("adsTimeStamp", &T::adsTimeStamp));
};
template <>
struct JsonFields<AdsDataCollection> {
    static constexpr auto list = std::make_tuple(Field("adsCollection", &AdsDataCollection::adsCollection));
};

}  // namespace game
