#pragma once
// A calendar date and time with no time zone, from 0001-01-01 to 9999-12-31.
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct DateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    double fraction = 0;  // of a second, in [0, 1)

    // Seconds from 1970-01-01 00:00:00 as written (no zone applied).
    double ToEpochSeconds() const;
    // Fails (nullopt) outside 0001-01-01 .. 9999-12-31 23:59:59.999.
    static std::optional<DateTime> FromEpochSeconds(double seconds);
    static DateTime Make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return {y, mo, d, h, mi, s, 0}; }

    int DayOfWeek() const;  // 0 Sunday .. 6 Saturday
    // "2026-12-28T23:59:50" (fractions dropped); Parse accepts that form and "YYYY-MM-DD HH:MM:SS".
    std::string ToIso() const;
    static std::optional<DateTime> Parse(const std::string& text);

    bool operator==(const DateTime&) const = default;
};

int64_t DaysFromCivil(int y, int m, int d);

}  // namespace engine
