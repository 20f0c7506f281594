/** @file DesktopReachability.h Reachability from the machine's network interfaces, sending no traffic. */
#pragma once

#include "engine/services/Reachability.h"

struct ifaddrs;

namespace engine {

class DesktopReachability final : public Reachability {
public:
    bool IsInternetReachable() const override;

    // True when some interface is up and running (has a carrier), is not loopback, and has an IPv4 or IPv6
    // address that is neither loopback nor link-local: a link-local address alone is what a cable to
    // nowhere or a failed DHCP leaves.
    static bool HasUsableInterface(const ifaddrs* interfaces);
};

} // namespace engine
