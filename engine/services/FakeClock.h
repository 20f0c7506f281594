/** @file FakeClock.h Test double: a clock that stands still until the test moves it. */
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/services/Clock.h"

namespace engine {

// Keeps one count of seconds and derives every field from it, so the fields always agree with each
// other and with UnixSeconds(). Its local time is UTC: no time zone, no daylight saving.
class FakeClock final : public Clock {
public:
    FakeClock() = default; // 1970-01-01 00:00:00, a Thursday
    explicit FakeClock(std::int64_t unixSeconds) : unixSeconds_(unixSeconds) {}

    LocalDateTime Now() const override { return FieldsOf(unixSeconds_.load()); }
    std::int64_t UnixSeconds() const override { return unixSeconds_.load(); }

    // False, leaving the time as it was, for a date or time that does not exist (30 February, 24:00).
    [[nodiscard]] bool Set(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    void SetUnixSeconds(std::int64_t unixSeconds) { unixSeconds_.store(unixSeconds); }
    // Negative goes back.
    void Advance(std::int64_t seconds) { unixSeconds_.fetch_add(seconds); }

    // Proleptic Gregorian calendar fields of a second count read as UTC.
    static LocalDateTime FieldsOf(std::int64_t unixSeconds);
    static bool IsLeapYear(std::int64_t year);
    static int DaysInMonth(std::int64_t year, int month);

private:
    std::atomic<std::int64_t> unixSeconds_{0};
};

} // namespace engine
