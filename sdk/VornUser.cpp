/*
 * Sends user properties to the backend and reads properties and the invite count back. A set given
 * while logged in and online goes out at once; otherwise it is parked in queueParams, and one
 * routine waits for a session and sends it. Both ways build their request in ToRequestInfo, which
 * filters the entries. The waiting flag and queueParams are shared with that routine by pointer,
 * so they must outlive it.
 */
#include "sdk/VornUser.h"

#include "engine/Log.h"
#include "sdk/VornCore.h"

#include <charconv>

namespace vorn {

std::string ToString(PropertyPreset p) {
    switch (p) {
        case PropertyPreset::name: return "name";
        case PropertyPreset::avatar: return "avatar";
        case PropertyPreset::facebookId: return "facebookId";
        case PropertyPreset::email: return "email";
        case PropertyPreset::firebaseId: return "firebaseId";
        case PropertyPreset::lang: return "lang";
        case PropertyPreset::userType: return "userType";
        case PropertyPreset::fcmToken: return "fcmToken";
        case PropertyPreset::scene: return "scene";
        case PropertyPreset::deviceName: return "deviceName";
        case PropertyPreset::vornid: return "vornid";
        case PropertyPreset::receiveData: return "receiveData";
    }
    // A value outside the named presets becomes its number, so a cast of 99 gives the property
    // name "99".
    return std::to_string(static_cast<int>(p));
}

// Only text that does not parse or is not an object is refused. A field that is absent or of
// another type is skipped and leaves its member as constructed: an iapRevenue sent as the string
// "1.5" is not read.
UserProperties UserProperties::FromGeneralJson(const std::string& text) {
    const Json j = ParseBounded(text);
    if (!j.is_object()) throw std::runtime_error("the properties answer is not a JSON object");
    UserProperties u;
    if (auto it = j.find("data"); it != j.end() && it->is_object())
        for (auto d = it->begin(); d != it->end(); ++d) u.data[d.key()] = *d;
    auto number = [&](const char* key, double& out) {
        if (auto it = j.find(key); it != j.end() && it->is_number()) out = it->get<double>();
    };
    number("iapRevenue", u.iapRevenue);
    number("maxIAP", u.maxIAP);
    number("avgIAP", u.avgIAP);
    if (auto it = j.find("iapCount"); it != j.end() && it->is_number()) u.iapCount = ToInt(*it);
    return u;
}

// Entries are keyed by name, so when a preset comes twice the later value replaces the earlier
// one.
void VornUser::SetUserProperties(const std::vector<Property>& properties) {
    OrderedJson parameters = OrderedJson::object();
    for (const auto& p : properties) parameters[ToString(p.name)] = p.value;
    SetUserProperties(parameters);
}

void VornUser::SetUserProperties(const OrderedJson& parameters) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    if (core->IsLoggedIn() && platform::Network::IsReachable()) {
        // Both callbacks are empty, so the caller does not learn how the request ended.
        if (auto request = ToRequestInfo(parameters)) core->StartRoutine(core->SendRequest<std::string>(*request, {}, {}, true));
        return;
    }
    // Only the latest set waits: names an earlier waiting set had and this one lacks go too.
    queueParams = parameters.is_object() ? parameters : OrderedJson::object();
    // A routine already waiting reads queueParams through its pointer once the session is up, so a
    // set replaced before then needs no second routine.
    if (!waiting) StartWaiting();
}

namespace {

// The destructor of Running clears the flag on every way out, including when the routine is
// destroyed while suspended. Without that, waiting would stay true and no later set could start a
// routine.
engine::Routine WaitForSession(bool* waiting, const OrderedJson* queued) {
    struct Running {
        bool* flag;
        ~Running() { *flag = false; }
    } running{waiting};
    while (true) {
        // The instance is looked up on each pass, because a pointer kept across a suspension could
        // outlive the core.
        auto* core = VornCoreBase::GetInstance();
        if (core && core->IsLoggedIn() && platform::Network::IsReachable()) break;
        co_await engine::NextFrame();
    }
    auto* core = VornCoreBase::GetInstance();
    // The request is built only after the wait, so it carries the newest parked set and not the
    // one that started the routine.
    auto request = VornUser::ToRequestInfo(*queued);
    if (!core || !request) co_return;
    co_await core->SendRequest<std::string>(*request, {}, {}, true);
}

}  // namespace

void VornUser::StartWaiting() {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    // Set before the routine starts, since the routine clears it on ending; set afterwards, it
    // could overwrite that and stay true.
    waiting = true;
    core->StartRoutine(WaitForSession(&waiting, &queueParams));
}

// Returns none only when there is no core. A refused entry is left out and the others still go:
// with name "a|b" and lang "en", the body holds lang alone. If nothing remains, the request is
// still built, with an empty object as its body.
std::optional<RequestInfo> VornUser::ToRequestInfo(const OrderedJson& parameters) {
    if (!VornCoreBase::GetInstance()) return std::nullopt;
    OrderedJson body = OrderedJson::object();
    if (parameters.is_object()) {
        for (auto it = parameters.begin(); it != parameters.end(); ++it) {
            if (it.key().empty()) {
                engine::Log().error("Property name is null or empty!!");
                continue;
            }
            if (it.key() == "name" || it.key() == "avatar") {
                // An absent value cannot carry "|" and goes as it is.
                const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
                if (text.find('|') != std::string::npos) {
                    engine::Log().error("Invalid character in {}", text);
                    continue;
                }
            }
            body[it.key()] = *it;
        }
    }
    RequestInfo request(DomainHelper::FormatUrl(DomainHelper::domainVorn(), kSetPath), "POST");
    request.SetBodyRaw(body.dump());
    return request;
}

// Hands over the answer as raw text, and an absent answer arrives as an empty string through
// onSuccess. The presets are joined with commas, so name and lang give "name,lang". Without a core
// neither callback runs.
void VornUser::GetProperties(const std::vector<PropertyPreset>& fields, std::function<void(const std::string&)> onSuccess,
                             std::function<void(int64_t, const std::string&)> errorCallBack) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    std::string joined;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) joined += ',';
        joined += ToString(fields[i]);
    }
    RequestInfo request(DomainHelper::FormatUrl(DomainHelper::domainVorn(), FillUrl(kPropertiesPath, {joined})), "GET");
    core->StartRoutine(core->SendRequest<std::string>(
        request,
        [onSuccess](std::optional<std::string> text) {
            if (onSuccess) onSuccess(text.value_or(""));
        },
        errorCallBack, true));
}

void VornUser::GetProperties(std::function<void(const UserProperties&)> onSuccess,
                             std::function<void(int64_t, const std::string&)> errorCallBack) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    RequestInfo request(DomainHelper::FormatUrl(DomainHelper::domainVorn(), FillUrl(kPropertiesPath, {""})), "GET");
    core->StartRoutine(core->SendRequest<std::string>(
        request,
        [onSuccess, errorCallBack](std::optional<std::string> text) {
            const std::string t = text.value_or("");
            // The request itself succeeded, so the error callback gets code 200 with a text saying
            // why the body is of no use.
            if (t.empty()) {
                if (errorCallBack) errorCallBack(200, "Not Found Data");
                return;
            }
            try {
                const UserProperties properties = UserProperties::FromGeneralJson(t);
                // This call is inside the try, so an exception from the caller's own onSuccess is
                // also reported through errorCallBack.
                if (onSuccess) onSuccess(properties);
            } catch (const std::exception& e) {
                if (errorCallBack) errorCallBack(200, e.what());
            }
        },
        errorCallBack, true));
}

void VornUser::GetInviteCount(std::function<void(int)> onComplete) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    RequestInfo request(DomainHelper::FormatUrl(DomainHelper::domainGame(), kInviteCountPath), "GET");
    core->StartRoutine(core->SendRequest<std::string>(
        request,
        [onComplete](std::optional<std::string> text) {
            const std::string t = text.value_or("");
            int count = 0;
            const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), count);
            // The whole text must be one number that fits an int: "12" gives 12, while "12a", "
            // 12" and an empty text end here without calling onComplete. A failed request does not
            // call it either.
            if (ec != std::errc() || end != t.data() + t.size() || t.empty()) return;
            if (onComplete) onComplete(count);
        },
        {}, true));
}

}  // namespace vorn
