/** @file ClockTest.cpp The fake clock's calendar across month, year and century ends; the desktop clock's fields. */
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "engine/services/DesktopClock.h"
#include "engine/services/FakeClock.h"
#include "tests/engine/services/ScopedEnv.h"

namespace engine {

// Checks the fake clock's calendar arithmetic and the field conventions of the desktop clock.
// Hand-written steps cross month, year and century ends, a long sweep compares the fake with
// gmtime_r, and impossible dates must be refused. The desktop clock is then measured against the
// fake in UTC. GoogleTest finds this PrintTo by argument-dependent lookup, so it stands in
// namespace engine rather than the unnamed one; it makes failed comparisons readable.
void PrintTo(const LocalDateTime& t, std::ostream* out) {
    *out << t.year << '-' << t.month << '-' << t.day << ' ' << t.hour << ':' << t.minute << ':' << t.second
         << " (day " << t.dayOfYear << ", weekday " << t.dayOfWeek << ')';
}

namespace {

// What gmtime_r says: an independent reference for the fake's arithmetic.
LocalDateTime Reference(std::int64_t unixSeconds) {
    std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    // struct tm counts years from 1900 and both months and days of the year from 0, hence the
    // additions. For 1 January 2024 it holds 124, 0 and 0, which become 2024, 1 and 1. The weekday
    // passes unchanged, with Sunday as 0.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,     parts.tm_hour,
            parts.tm_min,         parts.tm_sec,     parts.tm_yday + 1, parts.tm_wday};
}

struct Step {
    const char* name;
    int year, month, day, hour, minute, second;
    // In seconds; negative values move the clock back.
    std::int64_t advance;
    LocalDateTime expected;
};

TEST(FakeClockTest, AdvancingCrossesMonthYearAndLeapDaysWithEveryFieldConsistent) {
    // The last two expected numbers are day of the year and weekday. 29 February 2024 is day 31 +
    // 29 = 60 and 1 March is day 61, but in 2023 and 2100 1 March is day 60. 2100 is divisible by
    // 100 but not by 400, so it has no leap day, while 2000 has one.
    const Step steps[] = {
        {"second into a new year", 2023, 12, 31, 23, 59, 59, 1, {2024, 1, 1, 0, 0, 0, 1, 1}},
        {"into a leap day", 2024, 2, 28, 23, 59, 59, 1, {2024, 2, 29, 0, 0, 0, 60, 4}},
        {"out of a leap day", 2024, 2, 29, 12, 0, 0, 86400, {2024, 3, 1, 12, 0, 0, 61, 5}},
        {"past 28 February of a common year", 2023, 2, 28, 8, 30, 0, 86400, {2023, 3, 1, 8, 30, 0, 60, 3}},
        {"to the last day of a leap year", 2024, 12, 30, 0, 0, 0, 86400, {2024, 12, 31, 0, 0, 0, 366, 2}},
        {"century that is not leap", 2100, 2, 28, 0, 0, 0, 86400, {2100, 3, 1, 0, 0, 0, 60, 1}},
        {"400th year that is leap", 2000, 2, 28, 0, 0, 0, 86400, {2000, 2, 29, 0, 0, 0, 60, 2}},
        {"end of a 30-day month", 2025, 4, 30, 23, 0, 0, 3600, {2025, 5, 1, 0, 0, 0, 121, 4}},
        {"back across a year end", 2024, 1, 1, 0, 0, 0, -1, {2023, 12, 31, 23, 59, 59, 365, 0}},
        {"back across the epoch", 1970, 1, 1, 0, 0, 0, -1, {1969, 12, 31, 23, 59, 59, 365, 3}},
        {"a week later is the same weekday", 2026, 3, 27, 6, 15, 0, 7 * 86400, {2026, 4, 3, 6, 15, 0, 93, 5}},
        {"far past 2038", 2199, 12, 31, 23, 59, 59, 1, {2200, 1, 1, 0, 0, 0, 1, 3}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        FakeClock clock;
        ASSERT_TRUE(clock.Set(step.year, step.month, step.day, step.hour, step.minute, step.second));
        const std::int64_t before = clock.UnixSeconds();
        clock.Advance(step.advance);
        EXPECT_EQ(clock.Now(), step.expected);
        EXPECT_EQ(clock.UnixSeconds(), before + step.advance);
    }
}

TEST(FakeClockTest, FieldsMatchTheCLibraryOverFourCenturies) {
    // Steps of an odd length, so every hour, weekday and day of the year comes up.
    const std::int64_t from = -2208988800;  // 1900-01-01
    const std::int64_t to = 10413792000;    // 2300-01-01
    // Each step is 3 days, 1 hour, 1 minute and 11 seconds, which gives about 48,000 instants.
    // ASSERT stops at the first mismatch instead of reporting thousands.
    for (std::int64_t t = from; t < to; t += 86400 * 3 + 3671) {
        ASSERT_EQ(FakeClock::FieldsOf(t), Reference(t)) << "at " << t;
    }
    // Adds instants the sweep may step over: both sides of the epoch, the start of 29 February
    // 2000 (951782400), and the upper end, which the loop condition leaves out.
    for (std::int64_t t : {from, std::int64_t{-1}, std::int64_t{0}, std::int64_t{951782400}, to}) {
        ASSERT_EQ(FakeClock::FieldsOf(t), Reference(t)) << "at " << t;
    }
}

TEST(FakeClockTest, SetRefusesDatesAndTimesThatDoNotExist) {
    struct Bad {
        int year, month, day, hour, minute, second;
    };
    // Covers 29 February in common years, days and months outside their range, and the first value
    // past each time limit. Second 60 is refused too, so leap seconds cannot be set.
    const Bad bad[] = {
        {2023, 2, 29, 0, 0, 0}, {2100, 2, 29, 0, 0, 0}, {2024, 2, 30, 0, 0, 0}, {2024, 4, 31, 0, 0, 0},
        {2024, 13, 1, 0, 0, 0}, {2024, 0, 1, 0, 0, 0},  {2024, 1, 0, 0, 0, 0},  {2024, 1, 1, 24, 0, 0},
        {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, 60}, {2024, 1, 1, -1, 0, 0},
    };
    FakeClock clock(1234567890);
    for (const Bad& b : bad) {
        EXPECT_FALSE(clock.Set(b.year, b.month, b.day, b.hour, b.minute, b.second))
            << b.year << '-' << b.month << '-' << b.day << ' ' << b.hour << ':' << b.minute << ':' << b.second;
    }
    // A refused Set must leave the clock as it was, without taking over some of the fields.
    EXPECT_EQ(clock.UnixSeconds(), 1234567890);
    EXPECT_TRUE(clock.Set(2024, 2, 29, 23, 59, 59));
    // One second before 1 March 2024, 00:00 UTC, which is 1709251200.
    EXPECT_EQ(clock.UnixSeconds(), 1709251199);
}

TEST(DesktopClockTest, FieldsUseTheSameConventionsAsTheFake) {
    // In UTC the desktop clock's local fields must be exactly the fake's for the same second: this catches
    // struct tm's year-1900, month-from-0 and day-of-year-from-0 conventions leaking through.
    test::ScopedEnv tz("TZ", "UTC0");
    // Makes the C library read TZ again after the change above.
    tzset();
    DesktopClock clock;
    // The seconds and the fields come from separate readings, so they are compared only if the
    // second is the same before and after. Otherwise the reading is repeated, up to five times.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::int64_t before = clock.UnixSeconds();
        const LocalDateTime now = clock.Now();
        if (clock.UnixSeconds() == before) { // not across a second boundary
            EXPECT_EQ(now, FakeClock::FieldsOf(before));
            EXPECT_NEAR(static_cast<double>(before), static_cast<double>(std::time(nullptr)), 2.0);
            break;
        }
    }
    tzset();
}

} // namespace
} // namespace engine
