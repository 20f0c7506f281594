/** @file Clock.h Local date and time, for the timetable, day and night, and daily events. */
#pragma once

#include <cstdint>

namespace engine {

// Calendar fields in the conventions people use, not struct tm's: the full year, months and days from 1.
struct LocalDateTime {
    int year = 1970;
    int month = 1;      // 1-12
    int day = 1;        // 1-31
    int hour = 0;       // 0-23
    int minute = 0;     // 0-59
    int second = 0;     // 0-59 (60 during a leap second, where the system reports one)
    int dayOfYear = 1;  // 1-366, 1 January is 1
    int dayOfWeek = 4;  // 0 Sunday to 6 Saturday (1 January 1970 was a Thursday)

    bool operator==(const LocalDateTime&) const = default;
};

class Clock {
public:
    virtual ~Clock();
    // The wall clock in the player's time zone.
    virtual LocalDateTime Now() const = 0;
    // Seconds since 1970-01-01 00:00:00 UTC, for intervals and time stamps; unaffected by time zones.
    virtual std::int64_t UnixSeconds() const = 0;
};

} // namespace engine
