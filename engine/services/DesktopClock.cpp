/** @file DesktopClock.cpp */
#include "engine/services/DesktopClock.h"

#include <chrono>
#include <ctime>

namespace engine {

// Reads the system clock either as local calendar fields or as whole seconds since 1970.
LocalDateTime DesktopClock::Now() const {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    // localtime_r, not localtime: the latter shares one buffer between threads.
    if (localtime_r(&now, &parts) == nullptr) {
        // When the local conversion fails, the fields hold UTC.
        gmtime_r(&now, &parts);
    }
    // tm counts years from 1900, and months and days of the year from 0: 5 March 2024 arrives as
    // 124, 2 and 64.
    return LocalDateTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                         parts.tm_sec,         parts.tm_yday + 1, parts.tm_wday};
}

std::int64_t DesktopClock::UnixSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace engine
