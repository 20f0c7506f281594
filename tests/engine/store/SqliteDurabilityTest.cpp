/** @file SqliteDurabilityTest.cpp A process killed in the middle of writing loses none of the writes it
 * finished. */
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/runtime/CaptureLogSink.h"
#include "engine/runtime/CrashHandler.h"
#include "engine/runtime/Log.h"
#include "engine/store/SqlitePreferencesStore.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

// Appended rather than "k" + std::to_string(i): g++ 12 warns falsely (-Wrestrict) about that at -O3.
std::string Key(int index, const char* prefix = "k") {
    std::string key = prefix;
    key += std::to_string(index);
    return key;
}

using namespace std::chrono_literals;

// Child process: writes a stream of values and reports each index on the pipe once its Set has returned.
// With `crashLog`, the crash handler writes its line there when a signal ends the writer.
[[noreturn]] void WriteUntilKilled(const std::string& path, int reportFd, const std::string& crashLog = {}) {
    if (!crashLog.empty()) {
        CrashHandler::Install(open(crashLog.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644),
                              "Kestrova 9.9 (content test)");
    }
    // Frequent checkpoints, so that kills also land while the background thread copies the log.
    auto store =
        SqlitePreferencesStore::Open(path, WalCheckpointer::Settings{8, std::chrono::milliseconds(1)});
    for (int i = 0; i < 1000000; ++i) {
        store->SetInt(Key(i), i);
        store->SetString("last", std::to_string(i));
        if (write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
            break;
        }
    }
    _exit(1);
}

std::optional<int> ReadIndex(int fd) {
    int index = 0;
    std::size_t got = 0;
    while (got < sizeof index) {
        ssize_t n = read(fd, reinterpret_cast<char*>(&index) + got, sizeof index - got);
        if (n <= 0) {
            return std::nullopt;
        }
        got += static_cast<std::size_t>(n);
    }
    return index;
}

std::string IntegrityVerdict(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict = "(could not open)";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW) {
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        } else {
            verdict = sqlite3_errmsg(db);
        }
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return verdict;
}

TEST(SqliteDurabilityTest, EveryWriteReportedBeforeASigkillIsInTheFileAfterIt) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> killAfter(1, 250);
    const auto deadline = std::chrono::steady_clock::now() + 6s;
    int rounds = 0;
    for (; rounds < 6 && std::chrono::steady_clock::now() < deadline; ++rounds) {
        SCOPED_TRACE("round " + std::to_string(rounds));
        test::TempFolder folder;
        const std::string path = folder.File("preferences.db");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteUntilKilled(path, fds[1]);
        }
        close(fds[1]);

        const int reportsBeforeKill = killAfter(random);
        int reported = -1;
        for (int n = 0; n < reportsBeforeKill; ++n) {
            std::optional<int> index = ReadIndex(fds[0]);
            ASSERT_TRUE(index.has_value()) << "the writer stopped early";
            ASSERT_EQ(*index, reported + 1);
            reported = *index;
        }
        kill(child, SIGKILL);
        // Reports already in the pipe count too: each was sent after its write had returned.
        while (std::optional<int> index = ReadIndex(fds[0])) {
            reported = *index;
        }
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        EXPECT_EQ(IntegrityVerdict(path), "ok");

        CaptureLogSink log;
        Log::AddSink(&log);
        auto store = SqlitePreferencesStore::Open(path);
        Log::RemoveSink(&log);
        EXPECT_EQ(log.Entries().size(), 0u) << "reopening after the kill needed a repair";
        for (int i = 0; i <= reported; ++i) {
            ASSERT_EQ(store->GetInt(Key(i), -1), i) << "lost write k" << i << " of " << reported;
        }
        // Writes are one at a time, each durable before the next starts: at most the one in flight when the
        // kill came is beyond the last report, and nothing after it.
        EXPECT_FALSE(store->HasKey(Key(reported + 2)));
        int last = std::stoi(store->GetString("last", "-1"));
        EXPECT_TRUE(last == reported || last == reported + 1) << "last " << last << ", reported " << reported;
    }
    EXPECT_GE(rounds, 3);
}

// A signal the game does not handle stops it at a random moment of its writes: the crash line is in the log,
// the signal still ends the process as its own, and the save is whole with every finished write in it.
TEST(SqliteDurabilityTest, AFatalSignalDuringWritesLeavesACrashLineAndAWholeSave) {
    struct Case {
        int signal;
        const char* name;
    };
    const Case cases[] = {
        {SIGSEGV, "SIGSEGV"}, {SIGABRT, "SIGABRT"}, {SIGBUS, "SIGBUS"}, {SIGQUIT, "SIGQUIT"}};
    std::mt19937 random(20261226);
    std::uniform_int_distribution<int> killAfter(1, 150);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const std::string path = folder.File("preferences.db");
        const std::string logPath = folder.File("kestrova.log");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteUntilKilled(path, fds[1], logPath);
        }
        close(fds[1]);
        int reported = -1;
        for (int n = killAfter(random); n > 0; --n) {
            std::optional<int> index = ReadIndex(fds[0]);
            ASSERT_TRUE(index.has_value()) << "the writer stopped early";
            reported = *index;
        }
        kill(child, c.signal);
        while (std::optional<int> index = ReadIndex(fds[0])) {
            reported = *index;
        }
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);

        const std::string log = test::TempFolder::Read(logPath).value_or("");
        const std::string line = std::string("[Crash] Kestrova 9.9 (content test) stopped by signal ") +
                                 std::to_string(c.signal) + " (" + c.name + "); stack:\n";
        const std::size_t at = log.find(line);
        ASSERT_NE(at, std::string::npos) << log;
        EXPECT_GT(log.size(), at + line.size()) << "no stack frames after the crash line";

        EXPECT_EQ(IntegrityVerdict(path), "ok");
        CaptureLogSink reopenLog;
        Log::AddSink(&reopenLog);
        auto store = SqlitePreferencesStore::Open(path);
        Log::RemoveSink(&reopenLog);
        EXPECT_EQ(reopenLog.Entries().size(), 0u) << "reopening after the crash needed a repair";
        for (int i = 0; i <= reported; ++i) {
            ASSERT_EQ(store->GetInt(Key(i), -1), i) << "lost write k" << i << " of " << reported;
        }
    }
}

} // namespace
} // namespace engine
