/** @file DesktopReachability.cpp */
#include "engine/services/DesktopReachability.h"

#include <arpa/inet.h>
#include <cstdint>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace engine {

namespace {

// Judges reachability from the system's list of interface addresses. The walk skips entries on
// interfaces that are down, not running or loopback, and stops at the first address that could
// lead beyond the local link. The list belongs to the caller of getifaddrs, so it is freed once
// the answer has been worked out.
bool IsRoutable(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        sockaddr_in ipv4{};
        std::memcpy(&ipv4, address, sizeof ipv4);
        const std::uint32_t host = ntohl(ipv4.sin_addr.s_addr);
        const bool loopback = (host >> 24) == 127;
        const bool linkLocal = (host >> 16) == 0xA9FE; // 169.254.0.0/16
        return host != 0 && !loopback && !linkLocal;
    }
    if (address->sa_family == AF_INET6) {
        sockaddr_in6 ipv6{};
        std::memcpy(&ipv6, address, sizeof ipv6);
        const unsigned char* bytes = ipv6.sin6_addr.s6_addr;
        // The mask keeps the two bits that complete the 10-bit prefix, so fe80 to febf match and
        // fec0 does not.
        const bool linkLocal = bytes[0] == 0xFE && (bytes[1] & 0xC0) == 0x80; // fe80::/10
        return !IN6_IS_ADDR_LOOPBACK(&ipv6.sin6_addr) && !IN6_IS_ADDR_UNSPECIFIED(&ipv6.sin6_addr) && !linkLocal;
    }
    return false;
}

} // namespace

bool DesktopReachability::HasUsableInterface(const ifaddrs* interfaces) {
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        // An entry may carry no address, and IsRoutable dereferences it, so null is ruled out
        // first.
        if (entry->ifa_addr == nullptr || (flags & IFF_UP) == 0 || (flags & IFF_RUNNING) == 0 ||
            (flags & IFF_LOOPBACK) != 0) {
            continue;
        }
        if (IsRoutable(entry->ifa_addr)) {
            return true;
        }
    }
    return false;
}

bool DesktopReachability::IsInternetReachable() const {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        return false;
    }
    const bool usable = HasUsableInterface(interfaces);
    freeifaddrs(interfaces);
    return usable;
}

} // namespace engine
