/** @file RunLogTest.cpp The log of the last runs: one file per run, the oldest dropped; and the crash line a
 * fault leaves in it. */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/runtime/CrashHandler.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/RunLogSink.h"
#include "engine/runtime/UtcStamp.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Stamp(std::int64_t seconds) {
    char out[kUtcStampLength];
    FormatUtcStamp(seconds, out);
    return {out, kUtcStampLength};
}

std::string Logged(const test::TempFolder& folder, const std::string& name) {
    return test::TempFolder::Read(folder.File(name)).value_or("(missing)");
}

// One run: opens the log as the game does at start, writes a line naming the run, closes it.
void PlayOneRun(const std::string& folder, int run, int kept) {
    std::string error;
    std::unique_ptr<RunLogSink> sink = RunLogSink::Open(folder, error, kept);
    ASSERT_NE(sink, nullptr) << error;
    Log::AddSink(sink.get());
    Log::Warning("run " + std::to_string(run), nullptr);
    Log::RemoveSink(sink.get());
}

TEST(RunLog, KeepsTheLastRunsNewestFirstAndDropsTheOldest) {
    test::TempFolder root;
    const std::string folder = root.Path() + "/state/kestrova"; // made by the first run
    for (int run = 1; run <= 7; ++run) {
        PlayOneRun(folder, run, 3);
    }
    const struct {
        const char* file;
        const char* run;
    } expected[] = {{"kestrova.log", "run 7"}, {"kestrova.log.1", "run 6"}, {"kestrova.log.2", "run 5"}};
    for (const auto& row : expected) {
        const std::string text = test::TempFolder::Read(folder + "/" + row.file).value_or("(missing)");
        EXPECT_NE(text.find(std::string("[warning] ") + row.run + "\n"), std::string::npos)
            << row.file << ": " << text;
        // One run per file: nothing of an older run is appended to a newer one.
        EXPECT_EQ(text.find("run", text.find(row.run) + 1), std::string::npos) << row.file << ": " << text;
    }
    EXPECT_FALSE(fs::exists(folder + "/kestrova.log.3"));
}

TEST(RunLog, AFolderThatCannotBeMadeIsRefusedWithTheReason) {
    test::TempFolder root;
    test::TempFolder::Write(root.File("a-file"), "");
    std::string error;
    EXPECT_EQ(RunLogSink::Open(root.File("a-file") + "/kestrova", error), nullptr);
    EXPECT_NE(error.find("cannot make the log folder"), std::string::npos) << error;
}

TEST(UtcStamp, AgreesWithTheCLibraryAcrossLeapDaysAndCenturies) {
    const std::int64_t seconds[] = {
        0,                // 1970-01-01T00:00:00Z
        -1,               // the last second of 1969: floor, not truncation
        -86400 * 365 - 1, // a day boundary before 1970
        951782400,        // 2000-02-29, a leap day in a year divisible by 400
        951868799,        // its last second
        4107542400,       // 2100-03-01: 2100 is no leap year
        2147483647,       // the last second of a 32-bit time_t
        2147483648,       // and the one after it
        1798761599,       // 2026-12-31T23:59:59Z
        1798761600,       // 2027-01-01T00:00:00Z
        253402300799,     // 9999-12-31T23:59:59Z
        -30610224000,     // 1000-01-01T00:00:00Z, the first year of four digits
    };
    for (const std::int64_t value : seconds) {
        const std::time_t time = static_cast<std::time_t>(value);
        std::tm parts{};
        ASSERT_NE(gmtime_r(&time, &parts), nullptr);
        char expected[32];
        ASSERT_EQ(std::strftime(expected, sizeof expected, "%Y-%m-%dT%H:%M:%SZ", &parts), kUtcStampLength);
        EXPECT_EQ(Stamp(value), expected) << value;
    }
    // Beyond four digits of year the stamp stays a stamp, at the end of its range.
    EXPECT_EQ(Stamp(INT64_MAX), "9999-12-31T23:59:59Z");
    EXPECT_EQ(Stamp(INT64_MIN), "0000-01-01T00:00:00Z");
}

// Real faults, not signals sent from outside: the handler runs on the faulting thread, and for a stack
// overflow on a stack of its own.
[[noreturn]] void WriteToABadAddress() {
    // The address goes through a volatile, so the optimiser cannot see (and warn about) where it points.
    volatile std::uintptr_t address = 16;
    volatile int* bad = reinterpret_cast<volatile int*>(address);
    *bad = 1;
    std::abort();
}

[[noreturn]] void Abort() {
    std::abort();
}

#if !defined(__SANITIZE_ADDRESS__)
// The limit only keeps the compiler from calling the recursion endless: no stack holds that many frames.
int Overflow(int depth) {
    volatile char ballast[4096];
    ballast[0] = static_cast<char>(depth);
    return depth > (1 << 30) ? 0 : Overflow(depth + 1) + ballast[0];
}

[[noreturn]] void OverflowTheStack() {
    (void)Overflow(0);
    std::abort();
}
#endif

TEST(CrashHandler, AFaultLeavesTheVersionAndAStackTraceInTheLogAndEndsAsItsSignal) {
    const struct {
        const char* what;
        void (*fault)();
        int signal;
        const char* name;
    } cases[] = {
        {"a write to a bad address", &WriteToABadAddress, SIGSEGV, "SIGSEGV"},
        {"an abort", &Abort, SIGABRT, "SIGABRT"},
#if !defined(__SANITIZE_ADDRESS__)
        // The address sanitizer keeps the stack's guard for itself.
        {"a stack overflow", &OverflowTheStack, SIGSEGV, "SIGSEGV"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        const std::string before = Stamp(std::time(nullptr));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string error;
            std::unique_ptr<RunLogSink> sink = RunLogSink::Open(folder.Path(), error);
            if (sink == nullptr) {
                _exit(3);
            }
            Log::AddSink(sink.get());
            Log::Info("started");
            CrashHandler::Install(sink->Descriptor(), "Kestrova 9.9 (content test)");
            c.fault();
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string after = Stamp(std::time(nullptr));
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
        const std::string log = Logged(folder, "kestrova.log");
        EXPECT_NE(log.find("[info] started\n"), std::string::npos) << log;
        const std::string line = "[Crash] Kestrova 9.9 (content test) stopped by signal " +
                                 std::to_string(c.signal) + " (" + c.name + "); stack:\n";
        const std::size_t at = log.find(line);
        ASSERT_NE(at, std::string::npos) << log;
        // Stamped as the other lines are, with the time it happened.
        ASSERT_GE(at, kUtcStampLength + 1) << log;
        const std::size_t lineStart = at - kUtcStampLength - 1;
        EXPECT_TRUE(lineStart == 0 || log[lineStart - 1] == '\n') << log;
        const std::string stamp = log.substr(lineStart, kUtcStampLength);
        EXPECT_EQ(log[at - 1], ' ') << log;
        EXPECT_LE(before, stamp);
        EXPECT_LE(stamp, after);
        // backtrace_symbols_fd writes one line per frame, each naming the file the frame's code is in.
        const std::string stack = log.substr(at + line.size());
        EXPECT_NE(stack.find("engine_tests"), std::string::npos) << stack;
    }
}

} // namespace
} // namespace engine
