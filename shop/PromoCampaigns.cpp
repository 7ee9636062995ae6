/*
 * Turns campaign JSON into bounded records and back, and holds the checks that names, links and
 * downloaded bytes must pass. Parse drops or blanks what it cannot use inside a list and fails
 * only when the text as a whole is unusable. Parsed names and links are still unchecked:
 * GetAdsPath applies the name rule when a path is needed, while IsDownloadUrl, CheckCreativeBytes
 * and IsOpenableTarget are for callers to apply before using a value. The functions share no
 * mutable state.
 */
#include "shop/PromoCampaigns.h"

#include "engine/Files.h"
#include "platform/HttpClient.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace game {

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// An oversized string reads as empty instead of being cut, since a shortened link or name would be
// a different value.
std::string Field(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_string()) return {};
    const auto& s = it->get_ref<const std::string&>();
    return s.size() <= promo::kMaxFieldBytes ? s : std::string();
}

long long Number(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number_integer()) return 0;
    return it->get<long long>();
}

// The caller guarantees four bytes from `at`. Each goes through uint8_t because a signed char of
// 0x80 or more would otherwise spread its sign over the higher bytes. The bytes 00 00 04 00 give
// 1024.
uint32_t Be32(const std::string& b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}
int Be16(const std::string& b, size_t at) { return (int(uint8_t(b[at])) << 8) | int(uint8_t(b[at + 1])); }

}  // namespace

fs::path AdsElement::CacheFolder() { return engine::Files::PersistentDataPath() / "promo"; }

std::optional<fs::path> AdsElement::GetAdsPath() const {
    if (!promo::IsPlainCreativeName(name)) return std::nullopt;
    return CacheFolder() / name;
}

bool AdsElement::IsAdsAvaiable() const {
    const auto path = GetAdsPath();
    std::error_code ec;
    // symlink_status does not follow links, so a symbolic link does not count as a cached
    // creative. With the error code, a missing file gives false instead of an exception.
    return path && fs::is_regular_file(fs::symlink_status(*path, ec));
}

// A campaign without elements counts as cached, because all_of is true for an empty list.
bool AdsCampaign::IsCampaignCached() const {
    return std::all_of(arrImages.begin(), arrImages.end(), [](const AdsElement& e) { return e.IsAdsAvaiable(); });
}

// Both id and time must match for a campaign to be known, so the same id with a changed time is
// new again.
bool AdsCampaignCollection::IsCampaignNew(const AdsCampaign& c) const {
    if (!result) return true;
    return std::none_of(result->begin(), result->end(),
                        [&](const AdsCampaign& o) { return o.id == c.id && o.time == c.time; });
}

std::optional<AdsCampaignCollection> AdsCampaignCollection::Parse(const std::string& text, std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<AdsCampaignCollection> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // The size is tested before parsing, so an oversized text costs no parsing work.
    if (text.size() > promo::kMaxListBytes) return fail("campaign list larger than " + std::to_string(promo::kMaxListBytes) + " bytes");
    const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) return fail("campaign list is not JSON");
    if (!root.is_object()) return fail("campaign list is not an object");
    AdsCampaignCollection out;
    out.code = static_cast<int>(std::clamp<long long>(Number(root, "code"), INT32_MIN, INT32_MAX));
    auto res = root.find("result");
    // An object without a "result" array is still a successful parse: `result` stays nullopt,
    // which differs from an empty list, and Dump then leaves the key out.
    if (res == root.end() || !res->is_array()) return out;
    out.result.emplace();
    for (const auto& c : *res) {
        // Entries skipped for not being objects do not use up the cap; only stored campaigns
        // count.
        if (out.result->size() >= promo::kMaxCampaigns) break;
        if (!c.is_object()) continue;
        AdsCampaign campaign{Field(c, "id"), Field(c, "pknId"), Field(c, "targetUrl"), {}, Number(c, "time")};
        if (auto arr = c.find("arrImages"); arr != c.end() && arr->is_array()) {
            for (const auto& e : *arr) {
                if (campaign.arrImages.size() >= promo::kMaxElements) break;
                if (!e.is_object()) continue;
                campaign.arrImages.push_back({Field(e, "type"), Field(e, "url"), Field(e, "name"), Field(e, "targetUrl"), Field(e, "id")});
            }
        }
        out.result->push_back(std::move(campaign));
    }
    return out;
}

std::string AdsCampaignCollection::Dump() const {
    ordered_json root;
    root["code"] = code;
    if (result) {
        root["result"] = ordered_json::array();
        for (const auto& c : *result) {
            ordered_json jc;
            jc["id"] = c.id;
            jc["pknId"] = c.pknId;
            jc["targetUrl"] = c.targetUrl;
            jc["arrImages"] = ordered_json::array();
            for (const auto& e : c.arrImages)
                jc["arrImages"].push_back(
                    {{"type", e.type}, {"url", e.url}, {"name", e.name}, {"targetUrl", e.targetUrl}, {"id", e.id}});
            jc["time"] = c.time;
            root["result"].push_back(std::move(jc));
        }
    }
    // The replace handler substitutes invalid UTF-8; the default handler would throw on it.
    return root.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string AdsCampaignStatus::Dump() const {
    ordered_json j;
    j["appId"] = appId;
    j["deviceId"] = deviceId;
    j["campId"] = campId;
    j["os"] = os;
    j["act"] = act;
    j["type"] = type;
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

namespace promo {

bool IsPlainCreativeName(const std::string& name) {
    const auto dot = name.rfind('.');
    // The dot's index equals the length of the stem, so this enforces 1 to 64 characters. As the
    // loop below refuses dots and slashes in the stem, "a.b.png" and "../a.png" both fail. The
    // extension is compared case-sensitively, so "a.PNG" fails too.
    if (dot == std::string::npos || dot == 0 || dot > 64) return false;
    for (size_t i = 0; i < dot; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    }
    const std::string ext = name.substr(dot + 1);
    return ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "mp4";
}

bool IsKnownType(const std::string& type) {
    return type == "1" || type == "4" || type == "5" || type == "6" || type == "7";
}

bool IsVideoType(const std::string& type) { return type == "6" || type == "7"; }

bool IsDownloadUrl(const std::string& url) {
    const auto parsed = platform::ParseUrl(url);
    return parsed && (parsed->scheme == "https" || parsed->scheme == "http") && !parsed->host.empty() &&
           parsed->user.empty();
}

// A type that is not a video, even an unknown one, gets the image cap.
size_t MaxBytes(const std::string& type) { return IsVideoType(type) ? kMaxVideoBytes : kMaxImageBytes; }

std::optional<std::pair<int, int>> ImageSize(const std::string& b) {
    static const std::string kPng("\x89PNG\r\n\x1a\n", 8);
    // A PNG has an 8-byte signature, a 4-byte chunk length and "IHDR" at 12, then width at 16 and
    // height at 20, hence the minimum of 24 bytes.
    if (b.size() >= 24 && b.compare(0, 8, kPng) == 0 && b.compare(12, 4, "IHDR") == 0) {
        const uint32_t w = Be32(b, 16), h = Be32(b, 20);
        // Capping at INT32_MAX keeps a huge claimed size positive, so the side limit in
        // CheckCreativeBytes refuses it as too large.
        return std::pair{int(std::min<uint32_t>(w, INT32_MAX)), int(std::min<uint32_t>(h, INT32_MAX))};
    }
    if (b.size() >= 4 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8) {
        // Walk the segments up to the first start-of-frame marker.
        size_t at = 2;
        // Nine bytes are needed because a frame header's width occupies at + 7 and at + 8.
        while (at + 9 <= b.size()) {
            if (uint8_t(b[at]) != 0xFF) return std::nullopt;
            const int marker = uint8_t(b[at + 1]);
            const int length = Be16(b, at + 2);
            // C4, C8 and CC lie in the same range but are not frame headers, so reading a size
            // from them would give nonsense.
            const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (sof) return std::pair{Be16(b, at + 7), Be16(b, at + 5)};
            if (length < 2) return std::nullopt;
            // The stored length includes its own two bytes but not the two marker bytes. A segment
            // at 2 with length 16 puts the next one at 20.
            at += 2 + static_cast<size_t>(length);
        }
    }
    return std::nullopt;
}

std::string CheckCreativeBytes(const std::string& type, const std::string& bytes) {
    if (!IsKnownType(type)) return "unknown creative type \"" + type.substr(0, 8) + "\"";
    if (bytes.size() > MaxBytes(type)) return "creative larger than " + std::to_string(MaxBytes(type)) + " bytes";
    if (IsVideoType(type)) {
        // An MP4 box starts with a 4-byte length, so its "ftyp" tag sits at offset 4.
        if (bytes.size() < 12 || bytes.compare(4, 4, "ftyp") != 0) return "not an MP4 file";
        return {};
    }
    const auto size = ImageSize(bytes);
    if (!size) return "not a PNG or JPEG image";
    if (size->first <= 0 || size->second <= 0 || size->first > kMaxImageSide || size->second > kMaxImageSide)
        return "image of " + std::to_string(size->first) + "x" + std::to_string(size->second) + " pixels";
    return {};
}

bool IsOpenableTarget(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    // Store links need only some text after the colon, so a bare "market:" is refused. Web links
    // must also pass IsDownloadUrl, and other schemes end up false.
    if (scheme == "market" || scheme == "itms-apps") return url.size() > colon + 1;
    return (scheme == "https" || scheme == "http") && IsDownloadUrl(url);
}

}  // namespace promo
}  // namespace game
