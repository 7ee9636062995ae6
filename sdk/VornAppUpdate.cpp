// The update check.
#include "sdk/VornApp.h"
#include "sdk/VornCore.h"

namespace vorn {

std::string VornApp::SetSDKVersionUrl() { return DomainHelper::FormatUrl(DomainHelper::domainVorn(), kSetSdkVersionPath); }
std::string VornApp::GetUpdateUrl() { return DomainHelper::FormatUrl(DomainHelper::domainVorn(), kGetUpdatePath); }

void VornApp::GetUpdate(const std::string& lang, std::function<void(const UpdateInfo&)> onSuccess,
                        std::function<void()> nothingUpdateCallBack,
                        std::function<void(int64_t, const std::string&)> errorCallback) {
    auto* core = VornCoreBase::GetInstance();
    // Without a core nothing can be sent, and none of the three callbacks runs.
    if (!core) return;
    const LoginInfo& info = core->GetLoginInfo();
    // Filled by position, so the order must match the field order of GetUpdateAppRequest; swapped
    // strings would still compile.
    GetUpdateAppRequest body{info.appId, info.os, info.version, lang, VornCoreBase::GetVornSDKVersion()};
    const std::string text = flat::Write(body);
    if (text.empty()) return;
    RequestInfo request(GetUpdateUrl(), "POST");
    request.SetBodyRaw(text);
    // forceAuthen keeps its default of false, so the check also goes out before a login. The same
    // errorCallback serves failed requests and unreadable answers.
    core->StartRoutine(core->SendRequest<std::string>(
        request,
        [core, onSuccess, nothingUpdateCallBack, errorCallback](std::optional<std::string> answer) {
            const std::string t = answer.value_or("");
            if (t.empty()) {
                if (nothingUpdateCallBack) nothingUpdateCallBack();
                return;
            }
            // The try also covers onSuccess: an exception thrown by the caller's own handler is
            // logged and reaches errorCallback with code 200, rather than the sender's
            // ClientFailure.
            try {
                const UpdateInfo update = flat::Read<UpdateInfo>(t);
                if (onSuccess) onSuccess(update);
            } catch (const std::exception& e) {
                core->LogException(e);
                if (errorCallback) errorCallback(200, e.what());
            }
        },
        errorCallback));
}

}  // namespace vorn
