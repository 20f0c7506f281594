/** @file RunLogTest.cpp The log of the last runs: one file per run, the oldest dropped; and the crash line a
 * fault leaves in it. */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/runtime/CrashHandler.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/RunLogSink.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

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

// Real faults, not signals sent from outside: the handler runs on the faulting thread, and for a stack
// overflow on a stack of its own.
[[noreturn]] void WriteToABadAddress() {
    volatile int* bad = reinterpret_cast<int*>(std::uintptr_t{16});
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
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
        const std::string log = Logged(folder, "kestrova.log");
        EXPECT_NE(log.find("[info] started\n"), std::string::npos) << log;
        const std::string line = "[Crash] Kestrova 9.9 (content test) stopped by signal " +
                                 std::to_string(c.signal) + " (" + c.name + "); stack:\n";
        const std::size_t at = log.find(line);
        ASSERT_NE(at, std::string::npos) << log;
        // backtrace_symbols_fd writes one line per frame, each naming the file the frame's code is in.
        const std::string stack = log.substr(at + line.size());
        EXPECT_NE(stack.find("engine_tests"), std::string::npos) << stack;
    }
}

} // namespace
} // namespace engine
