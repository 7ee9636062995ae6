#pragma once
// The cross-promotion campaign records (the campaign server's answer and the cache file hold the same
// JSON) and the checks every outside value goes through before it becomes a file, a download or a
// link: creative names are one plain file name inside the cache folder, downloads are http(s) with a
// size cap per creative kind, images are refused before decoding when their header claims too many
// pixels, and links are opened only for web and store schemes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct AdsElement {
    std::string type;  // "1" icon, "4"/"5" portrait/landscape image, "6"/"7" portrait/landscape video
    std::string url;
    std::string name;  // the creative's file name in the cache folder
    std::string targetUrl;
    std::string id;

    // The cache folder: the persistent folder's "promo" subfolder, so that no creative can share a
    // name with a save or settings file.
    static std::filesystem::path CacheFolder();
    // The cache folder joined with `name`; nullopt when the name is not a plain creative name.
    std::optional<std::filesystem::path> GetAdsPath() const;
    // The creative's file exists (a refused name never counts as cached).
    bool IsAdsAvaiable() const;
};

struct AdsCampaign {
    std::string id;
    std::string pknId;
    std::string targetUrl;
    std::vector<AdsElement> arrImages;
    long long time = 0;

    bool IsCampaignCached() const;
};

struct AdsCampaignCollection {
    int code = 0;
    std::optional<std::vector<AdsCampaign>> result;  // nullopt: the answer had none

    bool IsCampaignNew(const AdsCampaign& c) const;
    // Bounded parse of untrusted JSON: nullopt with the reason in `why` when it is not a collection.
    // Fields of the wrong type read as their defaults; campaigns and elements past the caps are dropped.
    static std::optional<AdsCampaignCollection> Parse(const std::string& text, std::string* why = nullptr);
    std::string Dump() const;
};

struct AdsCampaignStatus {
    std::string appId;
    std::string deviceId;
    std::string campId;
    int os = 2;
    int act = 1;  // 1 shown, 2 clicked
    int type = 0;
    std::string Dump() const;  // fields in declaration order
};

namespace promo {

constexpr size_t kMaxCampaigns = 64;
constexpr size_t kMaxElements = 16;
constexpr size_t kMaxFieldBytes = 2048;
constexpr size_t kMaxListBytes = 1u << 20;
constexpr size_t kMaxImageBytes = 5u << 20;
constexpr size_t kMaxVideoBytes = 30u << 20;
constexpr int kMaxImageSide = 4096;

// One plain name: letters, digits, "_" and "-" (1 to 64), then ".png", ".jpg", ".jpeg" or ".mp4".
bool IsPlainCreativeName(const std::string& name);
bool IsKnownType(const std::string& type);
bool IsVideoType(const std::string& type);
// http or https with a host (no user info); the caller's download goes nowhere else.
bool IsDownloadUrl(const std::string& url);
// The byte cap of a creative of that type.
size_t MaxBytes(const std::string& type);
// The bytes look like the type's format (PNG or JPEG for images, an MP4 "ftyp" box for videos) and
// an image's header claims at most kMaxImageSide pixels a side. Empty when fine, else the reason.
std::string CheckCreativeBytes(const std::string& type, const std::string& bytes);
// Width and height from a PNG or JPEG header; nullopt when none is found.
std::optional<std::pair<int, int>> ImageSize(const std::string& bytes);
// A campaign link the game may hand to the system: "https:", "http:" or a store scheme.
bool IsOpenableTarget(const std::string& url);

}  // namespace promo
}  // namespace game
