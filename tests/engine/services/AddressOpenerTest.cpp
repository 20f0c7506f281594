/** @file AddressOpenerTest.cpp Which addresses reach the browser, and exactly how they are passed on. */
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/CaptureLogSink.h"
#include "engine/runtime/Log.h"
#include "engine/services/DesktopAddressOpener.h"
#include "engine/services/FakeAddressOpener.h"
#include "tests/engine/services/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// Checks which addresses the openers admit and how the desktop one hands them on. One table of
// addresses and verdicts drives the static check, the desktop opener with a recording spawner, and
// the fake, so all three must agree. A capturing log sink is attached for each test to compare the
// refusal warnings. The last tests start real processes: a script found through PATH in place of
// xdg-open, and a program that does not exist.
struct AddressCase {
    const char* address;
    bool admitted;
};

// Must stand before kAddresses, which keeps its c_str() pointer: objects in one file are
// initialized in order. If a shell ever read this text, "tee x > y" would create files x and y,
// which the spawn test looks for.
const std::string kShellTricks = "https://example.com/a b;rm -rf ~ && $(reboot) `id` 'q' \"dq\" | tee x > y";

const AddressCase kAddresses[] = {
    {"http://example.com", true},
    {"https://example.com/timetable?line=12#stop", true},
    {"HTTPS://EXAMPLE.COM/Path", true},
    {"HtTp://example.com", true},
    {"https://user@example.com:8443/a", true},
    {"http://[2001:db8::1]/", true},
    {kShellTricks.c_str(), true},
    {"mailto:driver@example.com", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {" http://example.com", false}, // a leading space is no scheme at all
    {"-http://example.com", false}, // nor would xdg-open take it for an option
    {"http:/example.com", false},
    {"http:example.com", false},
    {"http://", false},
    {"http:///etc/passwd", false}, // no host
    {"http://:80/", false},
    {"https", false},
    {"", false},
    {"ftp://example.com", false},
    {"httpx://example.com", false},
    {"xhttp://example.com", false},
    {"steam://run/1", false},
    {"http%3A//example.com", false},
    {"http://example.com/\nsecond line", false},
    {"http://example.com/\x7f", false},
};

// The log keeps every line one line, so an address with a line break is quoted with a space there.
std::string Refusal(std::string address) {
    // Only the line feed is replaced. The address ending in \x7f is expected in the warning with
    // that byte intact.
    std::replace(address.begin(), address.end(), '\n', ' ');
    return "Refused to open address with unsupported scheme: " + address;
}

class AddressOpenerTest : public ::testing::Test {
protected:
    void SetUp() override { Log::AddSink(&log_); }
    // The log was given a pointer to log_, so it has to be withdrawn before the fixture is
    // destroyed.
    void TearDown() override { Log::RemoveSink(&log_); }
    CaptureLogSink log_;
};

TEST_F(AddressOpenerTest, OnlyHttpAndHttpsAddressesWithAHostAreWebAddresses) {
    for (const AddressCase& c : kAddresses) {
        EXPECT_EQ(AddressOpener::IsWebAddress(c.address), c.admitted) << '"' << c.address << '"';
    }
}

TEST_F(AddressOpenerTest, DesktopOpenerPassesAnAdmittedAddressToXdgOpenAsOneUnchangedArgument) {
    for (const AddressCase& c : kAddresses) {
        SCOPED_TRACE(std::string("\"") + c.address + "\"");
        // The sink lives for the whole test, so without this the warnings of earlier addresses
        // would count against this one.
        log_.Clear();
        std::vector<std::vector<std::string>> spawned;
        // Takes the place of starting a program: it records the argument list and reports success,
        // so no browser opens.
        DesktopAddressOpener opener([&](const std::vector<std::string>& argv) {
            spawned.push_back(argv);
            return true;
        });

        EXPECT_EQ(opener.Open(c.address), c.admitted);

        if (c.admitted) {
            // An ASSERT, because the next line indexes spawned[0] and must not run on an empty
            // list.
            ASSERT_EQ(spawned.size(), 1u);
            EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", c.address}));
            EXPECT_EQ(log_.Entries().size(), 0u);
        } else {
            EXPECT_TRUE(spawned.empty());
            EXPECT_EQ(log_.Lines(LogLevel::Warning), std::vector<std::string>{Refusal(c.address)});
        }
    }
}

TEST_F(AddressOpenerTest, DesktopOpenerFailsWhenTheProgramCannotStart) {
    // The address itself is admitted, so the false result can only come from the failed start.
    DesktopAddressOpener opener([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(opener.Open("https://example.com"));
}

TEST_F(AddressOpenerTest, FakeOpenerRecordsEveryRequestAndAdmitsWhatTheDesktopAdmits) {
    FakeAddressOpener opener;
    std::vector<std::string> requested;
    std::vector<std::string> admitted;
    std::vector<std::string> refusals;
    for (const AddressCase& c : kAddresses) {
        EXPECT_EQ(opener.Open(c.address), c.admitted) << '"' << c.address << '"';
        // Requested() keeps refused addresses too, while Opened() holds just the admitted ones,
        // both in table order.
        requested.push_back(c.address);
        (c.admitted ? admitted : refusals).push_back(c.admitted ? c.address : Refusal(c.address));
    }
    EXPECT_EQ(opener.Requested(), requested);
    EXPECT_EQ(opener.Opened(), admitted);
    // The log is not cleared inside the loop, so it holds one warning for each refused address, in
    // table order.
    EXPECT_EQ(log_.Lines(LogLevel::Warning), refusals);
}

// Pids of this process's children that still exist, running or zombie, from /proc.
std::vector<pid_t> ChildProcesses() {
    std::vector<pid_t> children;
    const std::string self = std::to_string(getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // Skips entries without a readable stat line, such as those that are not processes, or a
        // process that vanished during the walk.
        if (!std::getline(stat, line)) {
            continue;
        }
        // "pid (name) state ppid ...": the name may hold spaces, so parse after its closing parenthesis.
        std::size_t close = line.rfind(')');
        // After the parenthesis come a space, the one-letter state and another space, so the
        // parent pid starts at close + 4. In "42 (a b) S 7 1" close is 7 and the text from index
        // 11 is "7 1", cut below to "7".
        if (close == std::string::npos || close + 4 > line.size()) {
            continue;
        }
        std::string rest = line.substr(close + 4);
        if (rest.substr(0, rest.find(' ')) == self) {
            // Converted only after the parent matches. /proc/self also has a stat file, but it
            // names this process's own parent, so std::stoi is not handed "self".
            children.push_back(std::stoi(entry.path().filename().string()));
        }
    }
    return children;
}

TEST_F(AddressOpenerTest, SpawnRunsTheProgramWithoutAShellOrTheGamesFilesAndReapsIt) {
    test::TempFolder folder;
    const std::string output = folder.File("arguments");
    {
        // Stands in for xdg-open: records its arguments and the files it was given.
        std::ofstream script(folder.File("xdg-open"));
        // Writes the argument count, then one argument per line, into a temporary file, and lists
        // the open descriptors. The rename comes last, so once the output file exists both records
        // are complete.
        script << "#!/bin/sh\n"
                  "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$OUT.tmp\"\n"
                  "ls -l /proc/$$/fd > \"$OUT.fds\"\n"
                  "mv \"$OUT.tmp\" \"$OUT\"\n";
    }
    // A newly written file has no execute permission, and without it the script could not be
    // started.
    std::filesystem::permissions(folder.File("xdg-open"), std::filesystem::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    // The test folder comes first so that its xdg-open hides an installed one. The rest of PATH
    // stays because the script itself needs ls and mv.
    const std::string path = folder.Path() + ":" + (oldPath != nullptr ? oldPath : "/usr/bin:/bin");
    test::ScopedEnv pathEnv("PATH", path.c_str());
    test::ScopedEnv outEnv("OUT", output.c_str());
    // Opened without O_CLOEXEC, as a careless library might: the child must not get it.
    const std::string secret = folder.File("game-file-not-for-the-browser");
    // Must stay open until Open has returned; closed earlier, there would be nothing for the child
    // to inherit and the check would prove nothing.
    int leaked = ::open(secret.c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(leaked, 0);

    DesktopAddressOpener opener;
    ASSERT_TRUE(opener.Open(kShellTricks));
    ::close(leaked);

    // One deadline covers both waiting loops, so the wait for reaping gets only what the wait for
    // the output left of the 10 seconds.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!std::filesystem::exists(output) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    // The leading 1 is the argument count: the spaces and quotes did not split the address.
    EXPECT_EQ(test::TempFolder::Read(output).value_or("(never written)"), "1\n" + kShellTricks + "\n");
    std::string fds = test::TempFolder::Read(output + ".fds").value_or("");
    // ls -l shows each descriptor as a link to its file, so an inherited one would appear here by
    // name.
    EXPECT_EQ(fds.find("game-file-not-for-the-browser"), std::string::npos) << fds;
    // Nothing a shell would have done with the address happened.
    EXPECT_FALSE(std::filesystem::exists(folder.File("x")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("y")));

    // A finished child stays in /proc as a zombie until its parent waits for it, so an empty list
    // means it was reaped, not merely that it ended.
    while (!ChildProcesses().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(ChildProcesses().empty()) << "the finished child was not reaped";
}

TEST_F(AddressOpenerTest, SpawnOfAMissingProgramFailsWithAWarning) {
    // The failed lookup has to reach the caller twice: as the false result and as the system's
    // error text in the warning.
    EXPECT_FALSE(DesktopAddressOpener::SpawnDetached({"kestrova-no-such-program", "https://example.com"}));
    EXPECT_EQ(log_.Lines(LogLevel::Warning),
              std::vector<std::string>{"Could not start \"kestrova-no-such-program\": No such file or directory"});
}

} // namespace
} // namespace engine
