#pragma once
// The in-house ad channel's records and its static client of the backend's four ads endpoints
// (configuration, campaign load, interaction report, ad source). Every call needs a session and
// does nothing at all while no SDK core exists. Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// The slot of an ad.
enum class VornAdsType { Icon = 1, Banner = 2, Square = 3, AdFullPortrait = 4, AdFullLandscape = 5, VideoAdPortrait = 6, VideoAdLandscape = 7 };
enum class AdSourceType { InHouse = 0, OutHouse = 1 };
enum class AdsActionType { Show = 1, Click = 2 };

std::string ToString(VornAdsType type);
bool IsAdsType(int type);

struct ActionAdsData {
    std::string campId;
    int32_t act = 0;
    int32_t type = 0;
    std::string ToJson() const;
};

struct AdsItem {
    int32_t type = 0;
    std::string url;
    std::string name;
    std::string installLink;
    // True when a file of this item's name exists in `folder` (false for a name that is not a plain file name).
    bool IsAdsAvaiable(const std::filesystem::path& folder) const;
};

struct Campaign {
    std::string id;
    std::vector<AdsItem> ads;
    // None for a body that is not a campaign object; items that are not objects are dropped.
    static std::optional<Campaign> FromJson(const std::string& text);
};

// A creative's name as a plain file name: not empty, not "." or "..", no path separator, NUL or
// other control character, at most 255 bytes. Names from the backend become paths only through this.
bool IsPlainFileName(const std::string& name);

struct VornAdsData {
    std::string id;
    VornAdsType type = VornAdsType::Icon;
    std::string fileName;
    std::string urlRedirect;
    std::string filePath;
    bool IsAdsAvaiable() const;
    std::string GetAdsPath() const { return filePath; }
    std::string ToJson() const;
};

// One slot per ad type. Full-screen lookups follow the screen's orientation, not the type asked.
class VornAdsStore {
public:
    std::optional<VornAdsData> icon, banner, square, adFullPortrait, adFullLandscape, videoPortrait, videoLandscape;

    std::optional<VornAdsData> GetIconAd() const;
    std::optional<VornAdsData> GetBannerAd() const;
    std::optional<VornAdsData> GetSquareAd() const;
    std::optional<VornAdsData> GetInterstitialAd() const;
    std::optional<VornAdsData> GetVideoAd() const;
    std::optional<VornAdsData> GetAdsData(int type) const;
    static bool IsLandScape();
    void ResetAds(int type);
    void UpdateAdsData(const Campaign& campaign, const AdsItem& item, const std::filesystem::path& folder);

    std::string ToJson() const;
    // Reads the stored text; each slot's path is made again from the folder and its checked file
    // name (a stored path is never trusted). Throws on text that is not a JSON object.
    static VornAdsStore FromJson(const std::string& text, const std::filesystem::path& folder);

private:
    std::optional<VornAdsData>* Slot(int type);
};

// The full-screen types the current orientation picks.
VornAdsType CurrentInterstitialType();
VornAdsType CurrentVideoType();

class VornAds {
public:
    struct AdsConfig {
        int32_t fileLimitCount = 60;
        bool enableFirstRequestAds = true;
    };
    using ErrorHandler = std::function<void(int64_t, const std::string&)>;

    static constexpr const char* kConfigPath = "/api/ads/config";
    static constexpr const char* kLoadPath = "/api/ads/load?type={0}";
    static constexpr const char* kActionPath = "/api/ads/interact";
    static constexpr const char* kAdSourcePath = "/api/ads/getAdSource";

    static std::string GetConfigUrl();
    static std::string LoadAdsUrl();
    static std::string ActionAdUrl();
    static std::string GetAdSourceUrl();

    // A failed request gives the default config; a handler that throws is called once more with it.
    static void GetConfig(std::function<void(const AdsConfig&)> onComplete);
    // The campaign is none when the body is not one.
    static void LoadAds(int32_t type, std::function<void(const std::optional<Campaign>&)> onComplete, ErrorHandler onError);
    static void ActionAds(int32_t act, int32_t type, const std::string& campaignId, std::function<void()> onDone = {},
                          ErrorHandler onError = {});
    // "0" gives InHouse, any other integer is passed on as it is; anything else gives OutHouse.
    static void GetAdSource(int32_t type, std::function<void(int32_t)> onComplete);
    static int32_t ParseAdSource(const std::string& body);
};

}  // namespace vorn
