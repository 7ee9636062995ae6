/*
 * Converts between calendar fields and seconds since 1970-01-01 through a count of days, and reads
 * and writes dates as text. No time zone is applied, so the caller decides whether the fields mean
 * local time or UTC.
 */
#include "engine/DateTime.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>

namespace engine {

// Howard Hinnant's civil-date algorithms: exact for the proleptic Gregorian calendar.
int64_t DaysFromCivil(int y, int m, int d) {
    // January and February count towards the year before, which puts the leap day at the year's
    // end.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are lowered first: year -1 gives -400 /
    // 400 = era -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

namespace {
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Taking out the leap days passed so far leaves years of 365 days; without it, the last day of
    // a 400-year era would land in year 400 instead of 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // `mp` counts from March as 0, so 10 and 11 are January and February, which belong to the next
    // calendar year.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}
const double kMinEpoch = static_cast<double>(DaysFromCivil(1, 1, 1)) * 86400.0;
const double kMaxEpoch = static_cast<double>(DaysFromCivil(10000, 1, 1)) * 86400.0;
}  // namespace

double DateTime::ToEpochSeconds() const {
    return static_cast<double>(DaysFromCivil(year, month, day)) * 86400.0 + hour * 3600.0 + minute * 60.0 + second +
           fraction;
}

std::optional<DateTime> DateTime::FromEpochSeconds(double seconds) {
    if (!std::isfinite(seconds) || seconds < kMinEpoch || seconds >= kMaxEpoch) return std::nullopt;
    const double whole = std::floor(seconds);
    const auto total = static_cast<int64_t>(whole);
    int64_t days = total / 86400;
    int64_t rest = total % 86400;
    // The remainder takes the sign of the total. Second -1 gives day 0 and rest -1, corrected to
    // day -1 and 86399, which is 23:59:59 on 31 December 1969.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    DateTime dt;
    CivilFromDays(days, dt.year, dt.month, dt.day);
    dt.hour = static_cast<int>(rest / 3600);
    dt.minute = static_cast<int>(rest % 3600 / 60);
    dt.second = static_cast<int>(rest % 60);
    dt.fraction = seconds - whole;
    return dt;
}

int DateTime::DayOfWeek() const {
    const int64_t z = DaysFromCivil(year, month, day);
    // Sunday is 0: day 0, a Thursday, gives 4. The second branch keeps earlier days in range, as
    // day -5 gives 0 + 6 = 6, a Saturday.
    return static_cast<int>(z >= -4 ? (z + 4) % 7 : (z + 5) % 7 + 6);
}

// The fraction of a second is cut off, not rounded.
std::string DateTime::ToIso() const {
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

std::optional<DateTime> DateTime::Parse(const std::string& text) {
    DateTime dt;
    char sep = 0;
    // All seven fields must be read; text after the seconds, such as a fraction or zone suffix, is
    // ignored.
    if (std::sscanf(text.c_str(), "%d-%d-%d%c%d:%d:%d", &dt.year, &dt.month, &dt.day, &sep, &dt.hour, &dt.minute,
                    &dt.second) != 7)
        return std::nullopt;
    if ((sep != 'T' && sep != ' ') || dt.month < 1 || dt.month > 12 || dt.day < 1 || dt.day > 31 || dt.hour > 23 ||
        dt.minute > 59 || dt.second > 59 || dt.year < 1 || dt.year > 9999)
        return std::nullopt;
    return dt;
}

}  // namespace engine
