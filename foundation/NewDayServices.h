#pragma once
// What the new-day reset asks of the player record and of later subsystems. The clock reaches
// each through a small interface; each slot starts with a do-nothing default, and the owning
// subsystem installs its own without any change on the clock's side.
#include <memory>

// Daily orders: gem-bought energy of today back to 0 and the daily orders drawn anew.
class IDailyOrdersNewDay {
public:
    virtual ~IDailyOrdersNewDay() = default;
    virtual void ResetNewDayData() {}
};

// Daily missions: the missions and their milestone start again.
class IDailyMissionsNewDay {
public:
    virtual ~IDailyMissionsNewDay() = default;
    virtual void ReSetDailyMissions() {}
};

// Today's purchase counts: the record's ListIAPDaily becomes an empty list.
class IDailyPurchaseCountsNewDay {
public:
    virtual ~IDailyPurchaseCountsNewDay() = default;
    virtual void ClearDailyPurchaseCounts() {}
};

// Free gifts: the record's FreeType goes back to -1 (not chosen today).
class IFreeGiftsNewDay {
public:
    virtual ~IFreeGiftsNewDay() = default;
    virtual void ResetFreeGiftType() {}
};

class NewDayServices {
public:
    static IDailyOrdersNewDay& DailyOrders();
    static IDailyMissionsNewDay& DailyMissions();
    static IDailyPurchaseCountsNewDay& DailyPurchaseCounts();
    static IFreeGiftsNewDay& FreeGifts();

    // Installing null puts the do-nothing default back.
    static void SetDailyOrders(std::shared_ptr<IDailyOrdersNewDay> service);
    static void SetDailyMissions(std::shared_ptr<IDailyMissionsNewDay> service);
    static void SetDailyPurchaseCounts(std::shared_ptr<IDailyPurchaseCountsNewDay> service);
    static void SetFreeGifts(std::shared_ptr<IFreeGiftsNewDay> service);
    static void ResetToDefaults();

    // The reset's steps after the new midnight is set, in this order: daily orders, daily
    // missions, today's purchase counts, free gifts. A failing step is logged and the rest still run.
    static void RunNewDayReset();
};
