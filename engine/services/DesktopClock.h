/** @file DesktopClock.h The system clock, in the time zone of the process (TZ, else /etc/localtime). */
#pragma once

#include "engine/services/Clock.h"

namespace engine {

class DesktopClock final : public Clock {
public:
    LocalDateTime Now() const override;
    std::int64_t UnixSeconds() const override;
};

} // namespace engine
