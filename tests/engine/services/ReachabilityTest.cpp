/** @file ReachabilityTest.cpp Which network interfaces count as a way to the internet. */
#include <arpa/inet.h>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/services/DesktopReachability.h"
#include "engine/services/FakeReachability.h"

namespace engine {
namespace {

// Checks which network interfaces count as a way to the internet. InterfaceList turns table rows
// into the linked list that getifaddrs() would give, so DesktopReachability can be tested without
// depending on the machine's own network. Rows start from the flags below and add or drop one to
// describe loopback, a downed interface or a missing carrier. The fake is checked separately.
constexpr unsigned kUpRunning = IFF_UP | IFF_RUNNING;

struct Interface {
    const char* name;
    unsigned flags;
    const char* address; // null: an entry without an address
};

// A getifaddrs()-style list built from a table; the vectors are sized once, so the links stay valid.
class InterfaceList {
public:
    explicit InterfaceList(const std::vector<Interface>& rows)
        : entries_(rows.size()), addresses_(rows.size()) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The vector's entries start zeroed, so fields not set here, such as the netmask, stay
            // null.
            ifaddrs& entry = entries_[i];
            // ifa_name is a plain char*, but here it points at string literals, so nothing may
            // write through it.
            entry.ifa_name = const_cast<char*>(rows[i].name);
            entry.ifa_flags = rows[i].flags;
            entry.ifa_next = i + 1 < rows.size() ? &entries_[i + 1] : nullptr;
            entry.ifa_addr = rows[i].address != nullptr ? Fill(addresses_[i], rows[i].address) : nullptr;
        }
    }
    // An empty table gives null, which is also how an empty getifaddrs() list looks.
    const ifaddrs* Head() const { return entries_.empty() ? nullptr : entries_.data(); }

private:
    static sockaddr* Fill(sockaddr_storage& storage, const char* text) {
        std::memset(&storage, 0, sizeof storage);
        if (std::strchr(text, ':') != nullptr) {
            sockaddr_in6 ipv6{};
            ipv6.sin6_family = AF_INET6;
            // inet_pton returns 1 only for a well-formed address, so a typing error in the table
            // shows up as a failure.
            EXPECT_EQ(inet_pton(AF_INET6, text, &ipv6.sin6_addr), 1) << text;
            std::memcpy(&storage, &ipv6, sizeof ipv6);
        } else {
            sockaddr_in ipv4{};
            ipv4.sin_family = AF_INET;
            EXPECT_EQ(inet_pton(AF_INET, text, &ipv4.sin_addr), 1) << text;
            std::memcpy(&storage, &ipv4, sizeof ipv4);
        }
        return reinterpret_cast<sockaddr*>(&storage);
    }

    std::vector<ifaddrs> entries_;
    std::vector<sockaddr_storage> addresses_;
};

TEST(DesktopReachabilityTest, OnlyAnInterfaceThatIsUpRunningAndRoutableCounts) {
    struct Case {
        const char* name;
        std::vector<Interface> interfaces;
        bool reachable;
    };
    const Case cases[] = {
        {"no interfaces", {}, false},
        {"loopback only", {{"lo", kUpRunning | IFF_LOOPBACK, "127.0.0.1"}, {"lo", kUpRunning | IFF_LOOPBACK, "::1"}},
         false},
        {"wired with an IPv4 address", {{"lo", kUpRunning | IFF_LOOPBACK, "127.0.0.1"}, {"eth0", kUpRunning, "192.168.1.20"}},
         true},
        {"wireless with a global IPv6 address only", {{"wlan0", kUpRunning, "2001:db8::20"}}, true},
        {"interface down", {{"eth0", IFF_RUNNING, "192.168.1.20"}}, false},
        {"up without a carrier", {{"eth0", IFF_UP, "192.168.1.20"}}, false},
        {"up without an address", {{"eth0", kUpRunning, nullptr}}, false},
        {"only link-local addresses", {{"eth0", kUpRunning, "169.254.7.7"}, {"eth0", kUpRunning, "fe80::1"}}, false},
        {"loopback address on a non-loopback interface", {{"dummy0", kUpRunning, "127.0.0.2"}}, false},
        {"the last of several counts",
         {{"eth0", IFF_UP, "10.0.0.2"}, {"eth1", kUpRunning, "fe80::2"}, {"eth2", kUpRunning, "10.1.0.2"}},
         true},
    };
    for (const Case& c : cases) {
        // Owns the entries that Head() points to, so it has to outlive the call below.
        InterfaceList list(c.interfaces);
        EXPECT_EQ(DesktopReachability::HasUsableInterface(list.Head()), c.reachable) << c.name;
    }
}

TEST(FakeReachabilityTest, AnswersWhatWasSet) {
    FakeReachability reachability;
    // The fake counts as reachable until told otherwise.
    EXPECT_TRUE(reachability.IsInternetReachable());
    reachability.Set(false);
    EXPECT_FALSE(reachability.IsInternetReachable());
}

} // namespace
} // namespace engine
