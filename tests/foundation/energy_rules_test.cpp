/*
 * Checks the energy regeneration rule as a pure calculation: Compute takes the energy, the stamp
 * and the present time, and returns the new energy and stamp with flags telling what happened.
 */
#include "foundation/EnergyRules.h"

#include <gtest/gtest.h>

using game::EnergyRegeneration;
using ClockBack = EnergyRegeneration::ClockBack;

TEST(EnergyRulesTest, EdgeCasesOfTheOneRule) {
    struct Case {
        const char* name;
        int energy;
        double elapsed;  // now - stamp
        ClockBack clockBack;
        int energyAfter;
        bool stampIsNow;
        // Set only when the time away was worth more than the cap allows: 95 + 720 is capped,
        // while 98 + 2 lands on 100 and is not.
        bool capped;
    } cases[] = {
        {"partial period credits nothing", 40, 119.9, ClockBack::RestartPeriod, 40, false, false},
        {"exactly one period", 40, 120, ClockBack::RestartPeriod, 41, true, false},
        {"rest of a period is dropped", 40, 239, ClockBack::RestartPeriod, 41, true, false},
        {"stops at the cap", 95, 86400, ClockBack::RestartPeriod, 100, true, true},
        {"reaching the cap exactly is not past it", 98, 240, ClockBack::RestartPeriod, 100, true, false},
        {"years away do not overflow", 0, 1e12, ClockBack::RestartPeriod, 100, true, true},
        {"at the cap nothing moves", 100, 5000, ClockBack::RestartPeriod, 100, false, false},
        {"bought energy above the cap is untouched", 130, 5000, ClockBack::RestartPeriod, 130, false, false},
        {"clock back restarts the period", 50, -3 * 3600, ClockBack::RestartPeriod, 50, true, false},
        {"clock back on the board keeps the stamp", 50, -3 * 3600, ClockBack::KeepStamp, 50, false, false},
    };
    // The fraction .25 is exact in binary, so subtracting 120 loses nothing and the one-period row
    // really sits on the boundary.
    const double now = 800'000'000.25;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double stamp = now - c.elapsed;
        const auto r = EnergyRegeneration::Compute(c.energy, stamp, now, c.clockBack);
        EXPECT_EQ(r.energy, c.energyAfter);
        // Exact comparison works because the stamp is either passed through unchanged or set to
        // now.
        EXPECT_EQ(r.stamp, c.stampIsNow ? now : stamp);
        EXPECT_EQ(r.credited, c.energyAfter != c.energy);
        EXPECT_EQ(r.capped, c.capped);
        EXPECT_EQ(r.restarted, c.elapsed < 0 && c.clockBack == ClockBack::RestartPeriod);
    }
}
