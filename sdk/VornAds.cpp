/*
 * Turns the ad backend's answers into records, keeps one ad per type in a store and sends the four
 * ads requests. Campaign::FromJson reads a campaign, UpdateAdsData files an item in its slot, and
 * the getters hand an ad out only while something exists at its path. The store is written and
 * read back as JSON, with paths rebuilt from the checked file name. Its slot lists and the key
 * table share one order, ad type minus one, and have to change together. The request methods give
 * their results through callbacks, not return values.
 */
#include "sdk/VornAds.h"

#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "sdk/VornCore.h"
#include "sdk/VornJson.h"

#include <charconv>

namespace vorn {

namespace fs = std::filesystem;

std::string ToString(VornAdsType type) {
    switch (type) {
        case VornAdsType::Icon: return "Icon";
        case VornAdsType::Banner: return "Banner";
        case VornAdsType::Square: return "Square";
        case VornAdsType::AdFullPortrait: return "AdFullPortrait";
        case VornAdsType::AdFullLandscape: return "AdFullLandscape";
        case VornAdsType::VideoAdPortrait: return "VideoAdPortrait";
        case VornAdsType::VideoAdLandscape: return "VideoAdLandscape";
    }
    // Reached only by a number cast to the enum without an enumerator of its own: 9 gives "9".
    return std::to_string(static_cast<int>(type));
}

// The bounds are the first and last VornAdsType values. Slot relies on them before it indexes with
// type - 1, so 0 and 8 must stay refused.
bool IsAdsType(int type) { return type >= 1 && type <= 7; }

std::string ActionAdsData::ToJson() const {
    OrderedJson j = OrderedJson::object();
    j["campId"] = campId;
    j["act"] = act;
    j["type"] = type;
    return j.dump();
}

bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    // The bytes are read as unsigned: with a signed char, the bytes of a UTF-8 letter would be
    // negative, fall under 0x20 and be refused. The backslash is refused on every platform, not
    // only where it separates paths.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
    return true;
}

// The name is checked before it is joined, because an absolute right-hand side of `/` replaces the
// folder instead of extending it. The error_code overload turns a file system failure into false
// instead of an exception.
bool AdsItem::IsAdsAvaiable(const fs::path& folder) const {
    std::error_code ec;
    return IsPlainFileName(name) && fs::is_regular_file(folder / name, ec);
}

namespace {
// A missing key and a value of another type both read as empty text, so one odd field does not
// cost the whole object.
std::string Text(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// Falls back to 0 for anything unreadable. As an ad type, 0 has no slot, so UpdateAdsData ignores
// such an item.
int32_t Int(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return 0;
    try {
        return ToInt(*it);
    } catch (const std::exception&) {
        return 0;
    }
}
}  // namespace

// None means the text did not parse or is not an object. An object without an "ads" array still
// gives a campaign, with an empty list.
std::optional<Campaign> Campaign::FromJson(const std::string& text) {
    try {
        const Json j = ParseBounded(text);
        if (!j.is_object()) return std::nullopt;
        Campaign c;
        c.id = Text(j, "id");
        if (auto it = j.find("ads"); it != j.end() && it->is_array())
            for (const auto& a : *it) {
                if (!a.is_object()) continue;
                // The values follow the field order of AdsItem. Type and name are taken unchecked
                // here; UpdateAdsData refuses the unusable ones.
                c.ads.push_back({Int(a, "type"), Text(a, "url"), Text(a, "name"), Text(a, "installLink")});
            }
        return c;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Asks the disk on each call, so an ad whose file has been deleted since it was filed stops being
// available without its slot being reset.
bool VornAdsData::IsAdsAvaiable() const {
    std::error_code ec;
    return !filePath.empty() && fs::exists(filePath, ec);
}

std::string VornAdsData::ToJson() const {
    OrderedJson j = OrderedJson::object();
    j["id"] = id;
    j["type"] = static_cast<int>(type);
    j["fileName"] = fileName;
    j["urlRedirect"] = urlRedirect;
    j["filePath"] = filePath;
    return j.dump();
}

namespace {
// Gives a copy, so an ad already handed out is unaffected by a later ResetAds or UpdateAdsData.
std::optional<VornAdsData> Available(const std::optional<VornAdsData>& slot) {
    return slot && slot->IsAdsAvaiable() ? slot : std::nullopt;
}
// Entry i belongs to ad type i + 1. The keys are also the stored format: after a rename, an ad
// saved under the old key is no longer found.
const char* const kSlotKeys[] = {"icon", "banner", "square", "adFullPortrait", "adFullLandscape", "videoPortrait", "videoLandscape"};
}  // namespace

// A square screen counts as landscape.
bool VornAdsStore::IsLandScape() { return engine::ui::Screen::width() >= engine::ui::Screen::height(); }
VornAdsType CurrentInterstitialType() { return VornAdsStore::IsLandScape() ? VornAdsType::AdFullLandscape : VornAdsType::AdFullPortrait; }
VornAdsType CurrentVideoType() { return VornAdsStore::IsLandScape() ? VornAdsType::VideoAdLandscape : VornAdsType::VideoAdPortrait; }

std::optional<VornAdsData> VornAdsStore::GetIconAd() const { return Available(icon); }
std::optional<VornAdsData> VornAdsStore::GetBannerAd() const { return Available(banner); }
std::optional<VornAdsData> VornAdsStore::GetSquareAd() const { return Available(square); }
// There is no fallback to the other orientation: a portrait screen with only adFullLandscape
// filled gets none.
std::optional<VornAdsData> VornAdsStore::GetInterstitialAd() const { return Available(IsLandScape() ? adFullLandscape : adFullPortrait); }
std::optional<VornAdsData> VornAdsStore::GetVideoAd() const { return Available(IsLandScape() ? videoLandscape : videoPortrait); }

std::optional<VornAdsData> VornAdsStore::GetAdsData(int type) const {
    switch (type) {
        case 1: return GetIconAd();
        case 2: return GetBannerAd();
        case 3: return GetSquareAd();
        // Asking for 4 on a 1920 x 1080 screen gives the adFullLandscape ad; the type in the
        // result, not the one asked for, tells which was picked.
        case 4:
        case 5: return GetInterstitialAd();
        case 6:
        case 7: return GetVideoAd();
        default: return std::nullopt;
    }
}

// Points into this store, or is null for a type outside 1 to 7. Type 4 gives slots[3],
// adFullPortrait.
std::optional<VornAdsData>* VornAdsStore::Slot(int type) {
    std::optional<VornAdsData>* slots[] = {&icon, &banner, &square, &adFullPortrait, &adFullLandscape, &videoPortrait, &videoLandscape};
    return IsAdsType(type) ? slots[type - 1] : nullptr;
}

// Clears the record only; the creative's file stays on disk.
void VornAdsStore::ResetAds(int type) {
    if (auto* slot = Slot(type)) slot->reset();
}

// Replaces the whole slot. The file need not exist yet, since the getters check for it at lookup.
// An unknown type or an unusable name leaves the slot as it was.
void VornAdsStore::UpdateAdsData(const Campaign& campaign, const AdsItem& item, const fs::path& folder) {
    auto* slot = Slot(item.type);
    if (!slot || !IsPlainFileName(item.name)) return;
    *slot = VornAdsData{campaign.id, static_cast<VornAdsType>(item.type), item.name, item.installLink, (folder / item.name).string()};
}

std::string VornAdsStore::ToJson() const {
    const std::optional<VornAdsData>* slots[] = {&icon, &banner, &square, &adFullPortrait, &adFullLandscape, &videoPortrait, &videoLandscape};
    OrderedJson j = OrderedJson::object();
    // Each ad's text is parsed again so that it nests as an object and not as a quoted string. An
    // empty slot is written as null, which FromJson skips.
    for (int i = 0; i < 7; ++i)
        j[kSlotKeys[i]] = *slots[i] ? OrderedJson::parse((*slots[i])->ToJson()) : OrderedJson(nullptr);
    return j.dump();
}

VornAdsStore VornAdsStore::FromJson(const std::string& text, const fs::path& folder) {
    const Json j = ParseBounded(text);
    if (!j.is_object()) throw DecodeError("the ad store is not a JSON object");
    VornAdsStore store;
    for (int i = 0; i < 7; ++i) {
        auto it = j.find(kSlotKeys[i]);
        // An absent, null or malformed entry leaves only its own slot empty. The type comes from
        // the key's position, not from the stored "type", and i + 1 stays within 1 to 7, so Slot
        // is not null here.
        if (it == j.end() || !it->is_object()) continue;
        const std::string name = Text(*it, "fileName");
        // An object without a path counts as no ad; the path itself is made again from the name.
        if (Text(*it, "filePath").empty() || !IsPlainFileName(name)) continue;
        *store.Slot(i + 1) = VornAdsData{Text(*it, "id"), static_cast<VornAdsType>(i + 1), name, Text(*it, "urlRedirect"),
                                         (folder / name).string()};
    }
    return store;
}

// ---- The client ----

std::string VornAds::GetConfigUrl() { return DomainHelper::FormatUrl(DomainHelper::domainAds(), kConfigPath); }
// Passes the path with {0} unfilled; LoadAds fills in the type itself and does not go through
// this.
std::string VornAds::LoadAdsUrl() { return DomainHelper::FormatUrl(DomainHelper::domainAds(), kLoadPath); }
std::string VornAds::ActionAdUrl() { return DomainHelper::FormatUrl(DomainHelper::domainAds(), kActionPath); }
std::string VornAds::GetAdSourceUrl() { return DomainHelper::FormatUrl(DomainHelper::domainAds(), kAdSourcePath); }

void VornAds::GetConfig(std::function<void(const AdsConfig&)> onComplete) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    // Shared by the success and failure callbacks. It holds its own copy of onComplete, since it
    // may run after GetConfig has returned.
    auto deliver = [onComplete](const AdsConfig& config) {
        if (!onComplete) return;
        try {
            onComplete(config);
        } catch (const std::exception& e) {
            engine::Log().error("VornAds.GetConfig handler: {}", e.what());
            onComplete(AdsConfig{});
        }
    };
    core->StartRoutine(core->SendRequest<std::string>(
        RequestInfo(GetConfigUrl(), "GET"),
        [deliver](std::optional<std::string> text) {
            AdsConfig config;
            try {
                const Json j = ParseBounded(text.value_or(""));
                // A field that is absent or of the wrong type keeps its default, so an empty
                // object gives 60 and true.
                if (j.is_object()) {
                    if (auto it = j.find("fileLimitCount"); it != j.end() && it->is_number()) config.fileLimitCount = ToInt(*it);
                    if (auto it = j.find("enableFirstRequestAds"); it != j.end() && it->is_boolean())
                        config.enableFirstRequestAds = it->get<bool>();
                }
            } catch (const std::exception&) {
                config = AdsConfig{};  // an unreadable answer counts as a failed one
            }
            deliver(config);
        },
        [deliver](int64_t, const std::string&) { deliver(AdsConfig{}); }, true));
}

// A body that is not a campaign still counts as success and reaches onComplete as none; onError is
// for the request itself failing.
void VornAds::LoadAds(int32_t type, std::function<void(const std::optional<Campaign>&)> onComplete, ErrorHandler onError) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    core->StartRoutine(core->SendRequest<std::string>(
        RequestInfo(DomainHelper::FormatUrl(DomainHelper::domainAds(), FillUrl(kLoadPath, {std::to_string(type)})), "GET"),
        [onComplete](std::optional<std::string> text) {
            if (onComplete) onComplete(Campaign::FromJson(text.value_or("")));
        },
        std::move(onError), true));
}

// Both numbers are sent as given, act being a value of AdsActionType (1 show, 2 click). The
// answer's body is ignored: onDone says only that the request succeeded.
void VornAds::ActionAds(int32_t act, int32_t type, const std::string& campaignId, std::function<void()> onDone, ErrorHandler onError) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    RequestInfo request(ActionAdUrl(), "POST");
    request.SetBodyRaw(ActionAdsData{campaignId, act, type}.ToJson());
    core->StartRoutine(core->SendRequest<std::string>(
        request,
        [onDone](std::optional<std::string>) {
            if (onDone) onDone();
        },
        std::move(onError), true));
}

// The whole body has to be one integer: "0" gives 0 and "-2" gives -2, while "", " 0", "0\n" and
// "2147483648" give OutHouse. from_chars skips no leading blanks, and the end check refuses
// trailing characters.
int32_t VornAds::ParseAdSource(const std::string& body) {
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (body.empty() || ec != std::errc() || end != body.data() + body.size()) return static_cast<int32_t>(AdSourceType::OutHouse);
    return value;
}

// A failed request and an unreadable body both end as OutHouse, so the caller needs no error path
// of its own.
void VornAds::GetAdSource(int32_t type, std::function<void(int32_t)> onComplete) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    RequestInfo request(GetAdSourceUrl() + "?type=" + std::to_string(type), "GET");
    request.SetTimeout(1);
    core->StartRoutine(core->SendRequest<std::string>(
        request,
        [onComplete](std::optional<std::string> text) {
            if (onComplete) onComplete(ParseAdSource(text.value_or("")));
        },
        [onComplete](int64_t, const std::string&) {
            if (onComplete) onComplete(static_cast<int32_t>(AdSourceType::OutHouse));
        },
        true));
}

}  // namespace vorn
