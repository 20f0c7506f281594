/** @file DesktopAddressOpener.h Opens web addresses with xdg-open, the freedesktop way to reach the default browser. */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/services/AddressOpener.h"

namespace engine {

class DesktopAddressOpener final : public AddressOpener {
public:
    // Starts argv[0], looked up in PATH, with the other entries as its arguments; true when it started.
    using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

    DesktopAddressOpener();
    // Tests pass a spawner that records the argument vector instead of starting a browser.
    explicit DesktopAddressOpener(Spawner spawner);

    // Hands an admitted address to {"xdg-open", address}: one argument, exactly as given, no shell.
    bool Open(std::string_view address) override;

    // posix_spawnp without a shell. The child gets only the standard streams (no game files, sockets or
    // devices), an empty signal mask and a session of its own, so a Ctrl-C meant for the game does not
    // close the browser. A detached thread waits for it, so it never lingers as a zombie and the caller
    // never waits. Logs a warning and returns false when it cannot start.
    static bool SpawnDetached(const std::vector<std::string>& argv);

private:
    Spawner spawner_;
};

} // namespace engine
