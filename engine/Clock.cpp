/*
 * Turns clock seconds into calendar dates and finds the shift that starts a clock at a chosen
 * local time.
 */
#include "engine/Clock.h"

#include <chrono>
#include <ctime>

namespace engine {

// The time must lie in years 1 to 9999, outside which FromEpochSeconds returns no date.
DateTime IClock::LocalDateTime() { return *DateTime::FromEpochSeconds(LocalNow()); }
DateTime IClock::UtcDateTime() { return *DateTime::FromEpochSeconds(UtcNow()); }

double SystemClock::Monotonic() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double SystemClock::UtcNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int SystemClock::UtcOffsetSeconds() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int>(local.tm_gmtoff);
}

ShiftedClock::ShiftedClock(const DateTime& localStart) {
    // For 12:00 local at two hours ahead of UTC, the target is 10:00 UTC; if it is really 09:00,
    // the shift is 3600.
    shift_ = (localStart.ToEpochSeconds() - system_.UtcOffsetSeconds()) - system_.UtcNow();
}

FakeClock::FakeClock(DateTime localStart, int utcOffsetSeconds) : offset_(utcOffsetSeconds) { SetLocal(localStart); }

}  // namespace engine
