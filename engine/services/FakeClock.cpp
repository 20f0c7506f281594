/** @file FakeClock.cpp Calendar arithmetic after Howard Hinnant's days_from_civil and civil_from_days. */
#include "engine/services/FakeClock.h"

namespace engine {

namespace {

// Converts between calendar dates and seconds since 1970 without the C library's time functions.
// Set validates a date and stores it as one count, while FieldsOf splits a count into a day number
// and a second of the day. Both rest on a pair of inverse functions between day numbers and dates.
constexpr std::int64_t kSecondsPerDay = 86400;

// Rounds down where C++ division rounds toward zero: second -1 belongs to day -1, 23:59:59, not to
// day 0.
std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
    std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// Days from 1970-01-01 to year-month-day. The year is shifted to start in March, so the leap day is the
// last day of its year, and counted in 400-year eras of 146097 days.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = FloorDivide(year, 400);
    const std::int64_t yearOfEra = year - era * 400;                                      // 0-399
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 0, 31, 61, 92
    // and so on.
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1; // 0-365
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear; // 0-146096
    // 719468 is the number of days from 1 March of year 0 to 1970-01-01, so that date gives 0.
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};

CivilDate CivilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = FloorDivide(days, 146097);
    const std::int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days so that dividing by 365 gives the year. The last term matters on the
    // era's final day: 146096 becomes 145999 and year 399, where 146000 would give year 400.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153; // 0 is March
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // January and February were counted in the year that began the March before, so they get one
    // year back.
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

} // namespace

bool FakeClock::IsLeapYear(std::int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int FakeClock::DaysInMonth(std::int64_t year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool FakeClock::Set(int year, int month, int day, int hour, int minute, int second) {
    // The month is checked before DaysInMonth uses it as an array index.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59) {
        return false;
    }
    unixSeconds_.store(DaysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second);
    return true;
}

LocalDateTime FakeClock::FieldsOf(std::int64_t unixSeconds) {
    const std::int64_t days = FloorDivide(unixSeconds, kSecondsPerDay);
    const std::int64_t secondOfDay = unixSeconds - days * kSecondsPerDay;
    const CivilDate date = CivilFromDays(days);
    LocalDateTime fields;
    fields.year = static_cast<int>(date.year);
    fields.month = date.month;
    fields.day = date.day;
    fields.hour = static_cast<int>(secondOfDay / 3600);
    fields.minute = static_cast<int>(secondOfDay / 60 % 60);
    fields.second = static_cast<int>(secondOfDay % 60);
    fields.dayOfYear = static_cast<int>(days - DaysFromCivil(date.year, 1, 1) + 1);
    // Sunday is 0. Day 0 gives 4, and day 3, the first Sunday, gives 3 - 7 + 4 = 0.
    fields.dayOfWeek = static_cast<int>(days - FloorDivide(days + 4, 7) * 7 + 4); // 1970-01-01 was a Thursday
    return fields;
}

} // namespace engine
