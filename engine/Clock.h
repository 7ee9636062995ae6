#pragma once
// One injectable source of time: a monotonic clock for frame times and the device's wall clock
// (UTC and the local offset). The fake clock lets tests run days of play in milliseconds.
#include "engine/DateTime.h"

#include <memory>

namespace engine {

class IClock {
public:
    virtual ~IClock() = default;
    virtual double Monotonic() = 0;        // seconds, only differences matter
    virtual double UtcNow() = 0;           // seconds since 1970-01-01 UTC
    virtual int UtcOffsetSeconds() = 0;    // local minus UTC, now

    double LocalNow() { return UtcNow() + UtcOffsetSeconds(); }  // local wall clock on the same base
    DateTime LocalDateTime();
    DateTime UtcDateTime();
};

class SystemClock final : public IClock {
public:
    double Monotonic() override;
    double UtcNow() override;
    int UtcOffsetSeconds() override;
};

// The system clock with its wall-clock time moved to start at a given local time (the window's
// --fake-now): time still passes at the real rate.
class ShiftedClock final : public IClock {
public:
    explicit ShiftedClock(const DateTime& localStart);
    double Monotonic() override { return system_.Monotonic(); }
    double UtcNow() override { return system_.UtcNow() + shift_; }
    int UtcOffsetSeconds() override { return system_.UtcOffsetSeconds(); }

private:
    SystemClock system_;
    double shift_ = 0;
};

class FakeClock final : public IClock {
public:
    // Starts at the given local time with the given zone offset.
    explicit FakeClock(DateTime localStart = DateTime::Make(2026, 1, 1, 12), int utcOffsetSeconds = 0);
    double Monotonic() override { return monotonic_; }
    double UtcNow() override { return utc_; }
    int UtcOffsetSeconds() override { return offset_; }

    void Advance(double seconds) {  // real time passes: both clocks move
        monotonic_ += seconds;
        utc_ += seconds;
    }
    void SetLocal(const DateTime& local) { utc_ = local.ToEpochSeconds() - offset_; }  // device clock set by hand
    void SetUtcOffset(int seconds) { offset_ = seconds; }

private:
    double monotonic_ = 1000.0;
    double utc_ = 0;
    int offset_ = 0;
};

}  // namespace engine
