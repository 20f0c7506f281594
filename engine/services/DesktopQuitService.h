/** @file DesktopQuitService.h Quitting on the desktop: a flag the application loop exits on. */
#pragma once

#include <atomic>

#include "engine/services/QuitService.h"

namespace engine {

// A lock-free flag, so Quit() may come from any thread, or from a SIGTERM handler.
class DesktopQuitService final : public QuitService {
public:
    void Quit() override { requested_.store(true); }
    bool QuitRequested() const override { return requested_.load(); }

private:
    std::atomic<bool> requested_{false};
    static_assert(std::atomic<bool>::is_always_lock_free);
};

} // namespace engine
