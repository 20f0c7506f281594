/** @file UtcStamp.h The time stamp the log's lines start with, made without the C library's time functions.
 */
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// "2026-12-26T02:31:07Z": the length, without a terminating zero.
inline constexpr std::size_t kUtcStampLength = 20;

// Writes the UTC stamp of `secondsSince1970` into out[0 .. kUtcStampLength). Only arithmetic: gmtime_r and
// strftime may take locks and read the time zone files, which a signal handler must not, and this runs in
// one. Times before year 0 or after 9999 are written as the first or the last second of that range.
void FormatUtcStamp(std::int64_t secondsSince1970, char* out);

} // namespace engine
