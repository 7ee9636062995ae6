/*
 * Computes the regenerated energy, the new stamp and the countdown purely from its arguments, and
 * changes no outside state.
 */
#include "foundation/EnergyRules.h"

#include <algorithm>

namespace game {

EnergyRegeneration EnergyRegeneration::Compute(int energy, double stamp, double now, ClockBack clockBack) {
    EnergyRegeneration r;
    r.energy = energy;
    r.stamp = stamp;
    // The countdown stays 0 here, as no point is on its way.
    if (energy >= kCap) return r;
    const double elapsedExact = now - stamp;
    if (elapsedExact < 0) {
        // The device clock went back (a flight west, a correction): the energy is kept.
        if (clockBack == ClockBack::RestartPeriod) {
            r.stamp = now;
            r.restarted = true;
            r.secondsToNext = kPeriod;
        } else {
            // The time still missing up to the stamp is added: a clock 30 seconds behind it shows
            // 150.
            r.secondsToNext = kPeriod - static_cast<int>(static_cast<long long>(elapsedExact));
        }
        return r;
    }
    const long long elapsed = static_cast<long long>(elapsedExact);  // whole seconds
    if (elapsed >= kPeriod) {
        // Energy 95 after 700 seconds gains 5 and reaches 100 without being marked capped; after
        // 720 seconds it would reach 101, so it stops at 100 and is marked.
        const long long reached = energy + elapsed / kPeriod;
        r.capped = reached > kCap;
        r.energy = static_cast<int>(std::min<long long>(reached, kCap));
        r.stamp = now;
        r.credited = true;
    }
    // After a credit the stamp equals now, so this gives a full 120; with 50 seconds elapsed and
    // no credit it gives 70.
    r.secondsToNext = kPeriod - static_cast<int>(static_cast<long long>(now - r.stamp));
    return r;
}

}  // namespace game
