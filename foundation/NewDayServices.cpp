#include "foundation/NewDayServices.h"

#include "engine/Log.h"

#include <exception>

namespace {

template <class I>
std::shared_ptr<I>& Slot() {
    static std::shared_ptr<I> slot = std::make_shared<I>();
    return slot;
}

template <class I>
void Install(std::shared_ptr<I> service) {
    Slot<I>() = service ? std::move(service) : std::make_shared<I>();
}

template <class F>
void Step(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        engine::Log().error("new-day reset: {} failed: {}", what, e.what());
    } catch (...) {
        engine::Log().error("new-day reset: {} failed with an unknown error", what);
    }
}

}  // namespace

IDailyOrdersNewDay& NewDayServices::DailyOrders() { return *Slot<IDailyOrdersNewDay>(); }
IDailyMissionsNewDay& NewDayServices::DailyMissions() { return *Slot<IDailyMissionsNewDay>(); }
IDailyPurchaseCountsNewDay& NewDayServices::DailyPurchaseCounts() { return *Slot<IDailyPurchaseCountsNewDay>(); }
IFreeGiftsNewDay& NewDayServices::FreeGifts() { return *Slot<IFreeGiftsNewDay>(); }

void NewDayServices::SetDailyOrders(std::shared_ptr<IDailyOrdersNewDay> s) { Install(std::move(s)); }
void NewDayServices::SetDailyMissions(std::shared_ptr<IDailyMissionsNewDay> s) { Install(std::move(s)); }
void NewDayServices::SetDailyPurchaseCounts(std::shared_ptr<IDailyPurchaseCountsNewDay> s) { Install(std::move(s)); }
void NewDayServices::SetFreeGifts(std::shared_ptr<IFreeGiftsNewDay> s) { Install(std::move(s)); }

void NewDayServices::ResetToDefaults() {
    SetDailyOrders(nullptr);
    SetDailyMissions(nullptr);
    SetDailyPurchaseCounts(nullptr);
    SetFreeGifts(nullptr);
}

void NewDayServices::RunNewDayReset() {
    // Each step holds its own service alive, so one that swaps a slot mid-reset does no harm.
    Step("daily orders", [s = Slot<IDailyOrdersNewDay>()] { s->ResetNewDayData(); });
    Step("daily missions", [s = Slot<IDailyMissionsNewDay>()] { s->ReSetDailyMissions(); });
    Step("daily purchase counts", [s = Slot<IDailyPurchaseCountsNewDay>()] { s->ClearDailyPurchaseCounts(); });
    Step("free gifts", [s = Slot<IFreeGiftsNewDay>()] { s->ResetFreeGiftType(); });
}
