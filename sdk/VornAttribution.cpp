// Attribution-id polling.
#include "sdk/VornCore.h"
#include "sdk/VornUser.h"

namespace vorn {

void VornCoreBase::SetFunctionGetAdjustId(std::function<std::string()> provider) {
    GetAdjustIdFunc = std::move(provider);
    InvokeAfter(adjustInvokeTime, [this] { InvokeGetAdjustId(); });
}

void VornCoreBase::SetFunctionGetAdjustId(std::function<void(std::function<void(const std::string&)>)> provider) {
    GetAdjustIdFunc2 = std::move(provider);
    InvokeAfter(adjustInvokeTime, [this] { InvokeGetAdjustId(); });
}

std::string VornCoreBase::GetAdjustId() const {
    if (!GetAdjustIdFunc) return "";
    // A throwing provider counts as one without an id yet, so the poll goes on to the callback
    // provider or a retry.
    try {
        return GetAdjustIdFunc();
    } catch (...) {
        return "";
    }
}

std::string VornCoreBase::GetVornId() const {
    // An id delivered by the callback provider wins over asking the direct provider again.
    if (!vornId.empty()) return vornId;
    return GetAdjustId();
}

void VornCoreBase::InvokeGetAdjustId() {
    const std::string id = GetVornId();
    if (!id.empty()) {
        if (IsLoggedIn()) SendVornId(id);
        return;
    }
    if (GetAdjustIdFunc2) {
        // The provider may answer after the core is destroyed; the handle then yields null and the
        // answer is dropped.
        engine::Handle<VornCoreBase> self(this);
        try {
            GetAdjustIdFunc2([self](const std::string& delivered) {
                auto* core = self.Get();
                if (!core) return;
                core->vornId = delivered;
                if (!delivered.empty() && core->IsLoggedIn()) core->SendVornId(delivered);
                else core->CountAdjustRetry();
            });
        } catch (...) {
            CountAdjustRetry();
        }
        return;
    }
    CountAdjustRetry();
}

void VornCoreBase::CountAdjustRetry() {
    ++retryAdjustCount;
    // With retryAdjustNum 5, counts 1 to 5 schedule another poll and count 6 stops. If each poll
    // fails at once, they run at 30, 60, 90, 120, 150 and 180 s.
    if (retryAdjustCount <= retryAdjustNum) InvokeAfter(adjustInvokeTime, [this] { InvokeGetAdjustId(); });
}

void VornCoreBase::SendVornId(const std::string& id) {
    // A sender set here replaces the VornUser route entirely, so the id is sent once.
    if (userPropertySender) {
        userPropertySender("vornid", id);
        return;
    }
    VornUser::SetUserProperties(OrderedJson{{"vornid", id}});
}

}  // namespace vorn
