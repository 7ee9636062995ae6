/*
 * Builds the JSON record of partner SDK identifiers and posts it through the core. SendAppInfo
 * fills in the package name and key hash, then ToGeneralJson collects the blocks, each written by
 * its own ToJson.
 */
#include "sdk/AppInfo.h"

#include "engine/Text.h"
#include "sdk/VornCore.h"

namespace vorn {

std::string TrimBlanks(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n\f\v");
    // Text made only of blanks has no first character to keep and yields "". For " ab " the
    // positions are 1 and 2, giving a length of 2.
    if (first == std::string::npos) return "";
    const auto last = s.find_last_not_of(" \t\r\n\f\v");
    return s.substr(first, last - first + 1);
}

OrderedJson MAXInfo::ToJson() const {
    OrderedJson units = OrderedJson::array();
    for (const auto& u : adUnits) units.push_back({{"adUnitId", u.adUnitId}, {"adFormat", static_cast<int>(u.adFormat)}});
    return {{"sdkKey", sdkKey}, {"sdkVersion", sdkVersion}, {"adUnits", units}};
}

OrderedJson AdmobInfo::ToJson() const {
    OrderedJson units = OrderedJson::array();
    // Formats travel as numbers, and the two enums differ: Banner is 2 here but 1 in MAXInfo.
    for (const auto& u : adUnits) units.push_back({{"adUnitId", u.adUnitId}, {"adFormat", static_cast<int>(u.adFormat)}});
    return {{"admobAppId", admobAppId}, {"adUnits", units}};
}

OrderedJson AppInfo::ToGeneralJson() const {
    OrderedJson o = OrderedJson::object();
    // A default OrderedJson is null, so the key of an absent block is still written.
    o["adjustInfo"] = adjustInfo ? adjustInfo->ToJson() : OrderedJson();
    o["ironSourceInfo"] = ironSourceInfo ? ironSourceInfo->ToJson() : OrderedJson();
    o["maxInfo"] = maxInfo ? maxInfo->ToJson() : OrderedJson();
    o["admobInfo"] = admobInfo ? admobInfo->ToJson() : OrderedJson();
    o["facebookInfo"] = facebookInfo ? facebookInfo->ToJson() : OrderedJson();
    o["packageName"] = packageName;
    o["keyhash"] = keyhash;
    return o;
}

std::string ToHexString(const std::string& bytes) { return engine::text::Hex(bytes); }

void VornTester::SendAppInfo(AppInfo appInfo) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    // The record is the function's own copy; whatever package name the caller set is replaced by
    // the login's.
    appInfo.packageName = core->GetLoginInfo().pkName;
    appInfo.keyhash = GetKeyhash();
    const std::string body = appInfo.ToGeneralJson().dump();
    if (body.empty()) return;
    // Only to an accepted host: the body carries the partners' keys (the log line masks them).
    RequestInfo request(DomainHelper::FormatUrl(DomainHelper::domainVorn(), kCheckAppInfoPath), "POST");
    request.SetBodyRaw(body);
    core->StartRoutine(core->SendRequest<std::string>(request, {}, {}, true));
}

}  // namespace vorn
