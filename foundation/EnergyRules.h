#pragma once
// The one energy regeneration rule. Below the cap one point grows per period since the record's
// energy stamp; whole periods are credited at once, the rest of the elapsed time is dropped and
// the stamp becomes now. Energy at or above the cap (rewards and purchases may lift it higher)
// is left alone with its stamp. The load, the top bar and the merge board apply it, each on its
// own clock.

namespace game {

struct EnergyRegeneration {
    static constexpr int kCap = 100;     // regeneration stops here
    static constexpr int kPeriod = 120;  // seconds per point

    // What a clock set back before the stamp does. The load and the top bar restart the period
    // from now; the board's tick leaves the stamp for the top bar (or the next load) to restart.
    enum class ClockBack { RestartPeriod, KeepStamp };

    int energy = 0;
    double stamp = 0;
    bool credited = false;   // points were added (the stamp is now)
    bool capped = false;     // the whole periods would have passed the cap; energy stops at it
    bool restarted = false;  // the clock went back: the stamp is now, nothing credited
    int secondsToNext = 0;   // what the countdown shows

    static EnergyRegeneration Compute(int energy, double stamp, double now,
                                      ClockBack clockBack = ClockBack::RestartPeriod);
};

}  // namespace game
