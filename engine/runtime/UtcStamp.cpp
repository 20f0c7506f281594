/** @file UtcStamp.cpp */
#include "engine/runtime/UtcStamp.h"

#include <algorithm>

namespace engine {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// 0000-01-01T00:00:00Z and 9999-12-31T23:59:59Z.
constexpr std::int64_t kFirst = -62167219200;
constexpr std::int64_t kLast = 253402300799;

void Digits(char* out, std::int64_t value, int width) {
    for (int at = width - 1; at >= 0; --at) {
        out[at] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

} // namespace

void FormatUtcStamp(std::int64_t secondsSince1970, char* out) {
    const std::int64_t seconds = std::clamp(secondsSince1970, kFirst, kLast);
    // Floor division: the seconds before 1970 belong to the day that began before them.
    std::int64_t days = seconds / kSecondsPerDay;
    std::int64_t ofDay = seconds % kSecondsPerDay;
    if (ofDay < 0) {
        ofDay += kSecondsPerDay;
        --days;
    }
    // The civil date of a day count, in 400-year eras starting on 1 March so the leap day ends each year.
    const std::int64_t shifted = days + 719468;
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const std::int64_t dayOfEra = shifted - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const std::int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    Digits(out, year, 4);
    out[4] = '-';
    Digits(out + 5, month, 2);
    out[7] = '-';
    Digits(out + 8, day, 2);
    out[10] = 'T';
    Digits(out + 11, ofDay / 3600, 2);
    out[13] = ':';
    Digits(out + 14, ofDay / 60 % 60, 2);
    out[16] = ':';
    Digits(out + 17, ofDay % 60, 2);
    out[19] = 'Z';
}

} // namespace engine
