/** @file SqlitePreferencesStoreTest.cpp The disk store: files it leaves, damaged files, failed writes,
 * checkpoints. */
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/CaptureLogSink.h"
#include "engine/runtime/Log.h"
#include "engine/store/SqlitePreferencesStore.h"
#include "tests/engine/services/ScopedEnv.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

// Appended rather than "k" + std::to_string(i): g++ 12 warns falsely (-Wrestrict) about that at -O3.
std::string Key(int index, const char* prefix = "k") {
    // Key(7) gives "k7" and Key(3, "key") gives "key3". The tests below spell these results out by
    // hand in SQL and in HasKey, so a change of format has to be made there too.
    std::string key = prefix;
    key += std::to_string(index);
    return key;
}

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempFolder;

// A plain connection for looking at (or tampering with) a file behind the store's back.
class RawDatabase {
public:
    // sqlite3_open creates a file that does not exist yet, and the case with another program's
    // database relies on that. A failed open is reported with EXPECT because a fatal ASSERT
    // returns from its function, which a constructor does not allow.
    explicit RawDatabase(const std::string& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK); }
    // When the last connection to a database in WAL mode closes, SQLite copies the log into the
    // file and deletes it. Tests that need the log to survive call KeepLogOnClose first.
    ~RawDatabase() { sqlite3_close(db_); }
    // The object owns its handle; a copy would close the same handle twice.
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    // Runs one or more statements separated by semicolons, so a whole set of triggers fits in one
    // call. A failure is recorded with the SQL and SQLite's message, and the test goes on.
    void Exec(const std::string& sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << sql << ": " << (error != nullptr ? error : "");
        // SQLite allocates the message, so it has to be freed with its own function; on success
        // the pointer is still null and this does nothing.
        sqlite3_free(error);
    }
    // Returns the first column of the first row as text. SQLite converts numbers on the way, so a
    // count is compared with "301" and not 301. SQL NULL and failures come back as text in
    // brackets, which makes a failed comparison show its cause.
    std::string Text(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        std::string text = "(no row)";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            // The characters belong to the statement, so they are copied into text before the
            // statement is finalized.
            const unsigned char* column = sqlite3_column_text(statement, 0);
            text = column != nullptr ? reinterpret_cast<const char*>(column) : "(null)";
        } else {
            text = std::string("(error: ") + sqlite3_errmsg(db_) + ")";
        }
        sqlite3_finalize(statement);
        return text;
    }
    // Leaves the write-ahead log beside the file on close, as a crash would.
    void KeepLogOnClose() { sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr)); }

private:
    sqlite3* db_ = nullptr;
};

// Lists bare names, without the folder and without descending into subfolders. Directory order is
// unspecified, so the names are sorted to let a test compare the whole list.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Captures the log for the length of each test and gives it a folder of its own. The stores are
// locals of the test bodies, so they close before TearDown removes the sink, and what they log on
// closing is still captured.
class SqlitePreferencesStoreTest : public ::testing::Test {
protected:
    // The log holds the address of log_, so TearDown has to take it out again before the fixture
    // is destroyed.
    void SetUp() override { Log::AddSink(&log_); }
    void TearDown() override { Log::RemoveSink(&log_); }

    CaptureLogSink log_;
    TempFolder folder_;
    // Built from folder_, so it has to stay declared after it: members are initialised in order of
    // declaration.
    std::string path_ = folder_.File("preferences.db");
};

// The inner scope destroys the store, and with it closes the file, before the folder is listed.
// 300 numbers and one name make the 301 rows counted afterwards.
TEST_F(SqlitePreferencesStoreTest, ClosingLeavesOneSelfContainedFile) {
    {
        auto store = SqlitePreferencesStore::Open(path_);
        ASSERT_TRUE(store->IsPersistent());
        for (int i = 0; i < 300; ++i) {
            store->SetInt(Key(i), i);
        }
        store->SetString("name", "Ana");
    }
    // The final checkpoint folded the log in and SQLite removed it with the index.
    EXPECT_EQ(FolderEntries(folder_.Path()), std::vector<std::string>{"preferences.db"});

    // Opened only after the folder was listed: reading a database in WAL mode can put -wal and
    // -shm files beside it again.
    RawDatabase raw(path_);
    // WAL mode is recorded in the file itself, so even a new connection that never asked for it
    // reports it.
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.Text("SELECT count(*) FROM preferences"), "301");
    // Numbers have to be stored as SQLite integers, not as their digits in text.
    EXPECT_EQ(raw.Text("SELECT typeof(value) FROM preferences WHERE key = 'k7'"), "integer");
    EXPECT_EQ(raw.Text("SELECT typeof(value) FROM preferences WHERE key = 'name'"), "text");
    EXPECT_EQ(log_.Entries().size(), 0u);
}

// One row of the table of unusable files: name labels a failure, and make builds the file in an
// empty folder.
struct DamagedFile {
    const char* name;
    // Leaves something at `path` that the store must refuse; may put companion files beside it.
    std::function<void(const std::string& path)> make;
};

// The store closes on return, so callers find a complete file with no log beside it. At 200
// characters a value, 400 rows fill at least 80,000 bytes, enough pages for damage to a half or a
// third of the file to hit real data. Row 3 is "key3" with 200 times 'd'.
void WriteValidStore(const std::string& path, int values) {
    auto store = SqlitePreferencesStore::Open(path);
    for (int i = 0; i < values; ++i) {
        store->SetString(Key(i, "key"), std::string(200, static_cast<char>('a' + i % 26)));
    }
}

// The standard fixes the output of mt19937 for a given seed, so the same seed builds the same
// damage on every run and platform.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xff);
    }
    return bytes;
}

const DamagedFile kDamagedFiles[] = {
    {"random bytes", [](const std::string& path) { TempFolder::Write(path, RandomBytes(10000, 1)); }},
    {"random bytes beside a random log",
     [](const std::string& path) {
         TempFolder::Write(path, RandomBytes(8192, 2));
         TempFolder::Write(path + "-wal", RandomBytes(5000, 3));
     }},
    {"a valid store cut short",
     [](const std::string& path) {
         WriteValidStore(path, 400);
         // The first page survives the cut, so the file still begins like a SQLite database
         // although many of its pages are gone.
         fs::resize_file(path, fs::file_size(path) / 2);
     }},
    {"a damaged file beside a live log",
     [](const std::string& path) {
         WriteValidStore(path, 400);
         {
             RawDatabase raw(path);
             // Has to be set before the connection closes at the end of this block, or the close
             // would fold the update into the file and remove the log.
             raw.KeepLogOnClose();
             // Keeps SQLite from copying the update into the file by itself, so it stays in the
             // log.
             raw.Exec("PRAGMA wal_autocheckpoint=0");
             raw.Exec("UPDATE preferences SET value = 'changed' WHERE key = 'key3'");
         }
         // A fatal failure here leaves only this lambda; the test that called it carries on with
         // the file as it is.
         ASSERT_TRUE(fs::exists(path + "-wal"));
         // Overwrite the tail of the file: those pages are not in the log, so readers see the damage.
         std::string bytes = *TempFolder::Read(path);
         // One third of the file: with 90,000 bytes, the last 30,000 are replaced and the first
         // 60,000, header included, stay. The length does not change.
         std::string damage = RandomBytes(bytes.size() / 3, 4);
         bytes.replace(bytes.size() - damage.size(), damage.size(), damage);
         TempFolder::Write(path, bytes);
     }},
    {"a store from a newer release",
     [](const std::string& path) {
         WriteValidStore(path, 3);
         RawDatabase raw(path);
         // The file is sound in every other way; the version row alone has to make the store
         // refuse it.
         raw.Exec("INSERT INTO schema_version (version) VALUES (999)");
     }},
    {"another program's database",
     [](const std::string& path) {
         RawDatabase raw(path);
         // A healthy SQLite database without the store's tables, so a check for corruption alone
         // would not refuse it.
         raw.Exec("CREATE TABLE scores (player TEXT, points INTEGER); INSERT INTO scores VALUES ('x', 1)");
     }},
};

// Each case takes the bytes of what it built, opens a store on it and follows the path named in
// the warning to compare the backup with those bytes. Then it checks that the fresh store at the
// old path really saves.
TEST_F(SqlitePreferencesStoreTest, UnusableFilesAreKeptByteForByteAndAFreshStoreStarts) {
    for (const DamagedFile& damaged : kDamagedFiles) {
        SCOPED_TRACE(damaged.name);
        TempFolder folder;
        const std::string path = folder.File("preferences.db");
        damaged.make(path);
        // Filled before the store opens the path, since opening changes the files. Only files that
        // exist get an entry, which keeps an absent file apart from an empty one.
        std::map<std::string, std::string> before; // name suffix -> bytes
        for (const char* suffix : {"", "-wal", "-shm"}) {
            if (std::optional<std::string> bytes = TempFolder::Read(path + suffix)) {
                before[suffix] = *bytes;
            }
        }
        // Building the case may have logged something through its own store; the counts below are
        // to cover the opening alone.
        log_.Clear();

        auto store = SqlitePreferencesStore::Open(path);

        ASSERT_TRUE(store->IsPersistent());
        // Two of the cases held 400 rows with "key3" among them, so its absence shows that the
        // store started empty and did not salvage rows.
        EXPECT_FALSE(store->HasKey("key3"));
        std::vector<std::string> warnings = log_.Lines(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(log_.Count(LogLevel::Error), 0);
        const std::string& warning = warnings[0];
        EXPECT_NE(warning.find("\"" + path + "\""), std::string::npos) << warning;

        // The backup is named in the warning and holds exactly the files that were there.
        std::size_t start = warning.find("\"" + path + ".corrupt-");
        ASSERT_NE(start, std::string::npos) << warning;
        // start is the position of the opening quote, so the path begins one after it and ends
        // before the next quote. With quotes at 10 and 30 this takes 19 characters from 11 on.
        std::string backup = warning.substr(start + 1, warning.find('"', start + 1) - start - 1);
        for (const auto& [suffix, bytes] : before) {
            std::optional<std::string> kept = TempFolder::Read(backup + suffix);
            ASSERT_TRUE(kept.has_value()) << backup + suffix;
            // Compared inside EXPECT_TRUE so that a failure prints the file name and not thousands
            // of raw bytes.
            EXPECT_TRUE(*kept == bytes) << backup + suffix << " differs from the file it replaced";
        }
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            // The snapshot never looks for "-journal", so a backup must not have one in any case;
            // the other two are checked only where the damaged file lacked them.
            if (before.count(suffix) == 0) {
                EXPECT_FALSE(fs::exists(backup + suffix)) << backup + suffix << " was not there before";
            }
        }

        store->SetInt("after", 1);
        // Closes the first store before the next line opens the path; an assignment alone would
        // open the new store while the old one was still alive.
        store.reset();
        store = SqlitePreferencesStore::Open(path);
        EXPECT_EQ(store->GetInt("after"), 1);
        // Still the one warning from the first opening: the fresh file must not be refused in its
        // turn.
        EXPECT_EQ(log_.Count(LogLevel::Warning), 1);
    }
}

TEST_F(SqlitePreferencesStoreTest, AStoreThatCannotBeMadeKeepsValuesInMemoryAndSaysSo) {
    // A regular file stands where the path needs a folder, so neither the folder nor the database
    // can be made.
    TempFolder::Write(folder_.File("not-a-folder"), "x");
    const std::string path = folder_.File("not-a-folder/preferences.db");

    auto store = SqlitePreferencesStore::Open(path);

    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->IsPersistent());
    std::vector<std::string> errors = log_.Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("in memory only"), std::string::npos) << errors[0];

    store->SetInt("volume", 3);
    store->SetString("name", "Ana");
    store->DeleteKey("name");
    EXPECT_EQ(store->GetInt("volume"), 3);
    EXPECT_FALSE(store->HasKey("name"));
    EXPECT_EQ(log_.Count(LogLevel::Error), 1); // said once, not on every write
}

// Follows refused writes through three places: the log, the values the running game reads, and the
// file as a later opening finds it. The rows are stored before the triggers exist, so the file has
// old values to keep.
TEST_F(SqlitePreferencesStoreTest, AFailedWriteIsLoggedOnceAndReadsKeepWhatWasSetWhileTheFileKeepsItsOwn) {
    auto store = SqlitePreferencesStore::Open(path_);
    store->SetInt("locked", 1);
    store->SetString("locked text", "old");
    {
        // A trigger makes the file refuse some writes for good.
        RawDatabase raw(path_);
        // The pattern matches "locked", "locked text" and "locked new" but not "free". ABORT
        // undoes the whole statement, so a deletion of all rows fails even for the rows the
        // trigger does not match.
        raw.Exec("CREATE TRIGGER refuse_insert BEFORE INSERT ON preferences WHEN NEW.key LIKE 'locked%'"
                 " BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"
                 "CREATE TRIGGER refuse_delete BEFORE DELETE ON preferences WHEN OLD.key LIKE 'locked%'"
                 " BEGIN SELECT RAISE(ABORT, 'disk says no'); END;");
    }

    store->SetInt("locked", 2);
    store->SetString("locked text", "new");
    store->SetInt("locked new", 5);
    store->SetInt("free", 6);
    store->DeleteKey("locked");

    // One message for each refused call, in call order. "free" is missing because its write went
    // through between them.
    EXPECT_EQ(log_.Lines(LogLevel::Error), (std::vector<std::string>{
                                               "Could not store preference \"locked\": disk says no",
                                               "Could not store preference \"locked text\": disk says no",
                                               "Could not store preference \"locked new\": disk says no",
                                               "Could not delete preference \"locked\": disk says no",
                                           }));
    // The game goes on with what it set; the player is told that it is not saved.
    EXPECT_FALSE(store->HasKey("locked"));
    EXPECT_EQ(store->GetString("locked text"), "new");
    EXPECT_EQ(store->GetInt("locked new"), 5);
    EXPECT_EQ(store->GetInt("free"), 6);
    PreferencesStore::Health health = store->CurrentHealth();
    EXPECT_FALSE(health.saving);
    // Counts keys, not attempts: "locked" was set and then deleted but is one entry beside "locked
    // text" and "locked new".
    EXPECT_EQ(health.unstored, 3u);
    EXPECT_EQ(health.reason, "the save file cannot be written");
    // The triggers are still in the file, so trying again fails in the same way.
    EXPECT_FALSE(store->StoreUnstoredNow());

    // A held deletion of every key keeps later writes behind it, so none is lost to it.
    store->DeleteAll();
    store->SetInt("after", 7);
    EXPECT_FALSE(store->HasKey("free"));
    EXPECT_EQ(store->GetInt("after"), 7);

    store.reset();
    // The two changes are the deletion of every key and the write of "after". The three keys held
    // earlier no longer count, since the deletion covers them.
    EXPECT_EQ(log_.Count(LogLevel::Error, "Could not store, and so lost, 2 changes"), 1);
    store = SqlitePreferencesStore::Open(path_);
    EXPECT_EQ(store->GetInt("locked"), 1);
    EXPECT_EQ(store->GetString("locked text"), "old");
    EXPECT_FALSE(store->HasKey("locked new"));
    EXPECT_EQ(store->GetInt("free"), 6) << "stored before the deletion that could not be";
    EXPECT_FALSE(store->HasKey("after"));
}

// A backup of an empty store succeeds without making a file and leaves the path empty, so callers
// have to look at the path as well as the result.
TEST_F(SqlitePreferencesStoreTest, ABackupIsAConsistentCopyWithTheLogFoldedIn) {
    auto store = SqlitePreferencesStore::Open(path_);
    std::string where;
    EXPECT_TRUE(store->KeepBackup(where));
    EXPECT_EQ(where, "") << "an empty store has nothing to keep";
    store->SetInt("Money", 900);
    store->SetString("LevelSaveData", "0#0#0:1|0=1_1_10");
    ASSERT_TRUE(store->KeepBackup(where));
    EXPECT_NE(where.find(path_ + ".backup-"), std::string::npos) << where;
    // Emptying the original after the copy was made shows that the two share nothing.
    store->DeleteAll();
    auto copy = SqlitePreferencesStore::Open(where);
    EXPECT_EQ(copy->GetInt("Money"), 900);
    EXPECT_EQ(copy->GetString("LevelSaveData"), "0#0#0:1|0=1_1_10");
    // Two calls but one message: the call on the empty store kept nothing and says nothing.
    EXPECT_EQ(log_.Count(LogLevel::Info, "Kept a copy of the preferences"), 1);
}

// A save with progress in it, on a disk that fails in one way or another.
class FaultySaveTest : public SqlitePreferencesStoreTest {
protected:
    // The base SetUp comes first so that the sink is in place. The store is closed again on
    // return, so each test opens a healthy file with this progress in it.
    void SetUp() override {
        SqlitePreferencesStoreTest::SetUp();
        auto store = SqlitePreferencesStore::Open(path_);
        store->SetInt("Money", 1200);
        store->SetString("LevelSaveData", "0#1#0:1|0=1_1_350|1=1_0_0");
    }
    // Names of files set aside as damaged, known by the same ".corrupt-" mark that the warning
    // about an unusable file shows.
    std::vector<std::string> Backups() const {
        std::vector<std::string> found;
        for (const std::string& name : FolderEntries(folder_.Path())) {
            if (name.find(".corrupt-") != std::string::npos) {
                found.push_back(name);
            }
        }
        return found;
    }
    // Belongs to the fixture, so it outlives the stores, which are locals of the tests.
    test::FaultyDisk disk;
};

// Both cases run on the same file, so each one has to leave Money at 1200 for the next. The fault
// is switched on before the opening, which therefore has to cope with it.
TEST_F(FaultySaveTest, AGoodFileThatCannotBeWrittenAtOpenIsPlayedOnNeverMovedAside) {
    struct Case {
        const char* name;
        bool full;
        bool readOnly;
        const char* reason;
    };
    const Case cases[] = {
        {"a full disk", true, false, "the disk "},
        {"a read-only file", false, true, "the save file cannot be written (it is read-only)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.Clear();
        disk.SetFull(c.full);
        disk.SetReadOnly(c.readOnly);
        auto store = SqlitePreferencesStore::Open(path_);

        EXPECT_EQ(Backups(), std::vector<std::string>{}) << "a sound file is never renamed as damaged";
        EXPECT_EQ(store->GetInt("Money"), 1200);
        EXPECT_EQ(store->GetString("LevelSaveData"), "0#1#0:1|0=1_1_350|1=1_0_0");
        PreferencesStore::Health health = store->CurrentHealth();
        EXPECT_FALSE(health.saving);
        EXPECT_NE(health.reason.find(c.reason), std::string::npos) << health.reason;
        EXPECT_EQ(log_.Count(LogLevel::Error, "playing on with what it holds"), 1);

        // Gold earned meanwhile is kept, and stored once the file can be written again.
        store->SetInt("Money", 1500);
        EXPECT_EQ(store->GetInt("Money"), 1500);
        // The fault is still on, so the value stays held. Once it is lifted the same call succeeds
        // straight away, without the wait that RetryUnstored keeps.
        EXPECT_FALSE(store->StoreUnstoredNow());
        disk.SetFull(false);
        disk.SetReadOnly(false);
        EXPECT_TRUE(store->StoreUnstoredNow());
        EXPECT_TRUE(store->CurrentHealth().saving);
        // Puts back the value that the next case expects to read, and shows that ordinary writes
        // reach the file again.
        store->SetInt("Money", 1200);
        store.reset();
        RawDatabase raw(path_);
        EXPECT_EQ(raw.Text("SELECT value FROM preferences WHERE key = 'Money'"), "1200");
    }
}

// Runs through a whole outage: writes fail and are held, the timer's retry holds back, and the
// next write stores everything that was waiting.
TEST_F(FaultySaveTest, ADiskThatFillsDuringPlayLosesNothingShownAndStoresItWhenRoomComesBack) {
    auto store = SqlitePreferencesStore::Open(path_);
    ASSERT_TRUE(store->CurrentHealth().saving);
    const std::uint64_t before = store->HealthVersion();
    disk.SetFull(true);
    store->SetInt("Money", 1300);
    // A second failure for the same key: it adds a log line but replaces the held value, hence two
    // messages for Money and only two unstored keys in all.
    store->SetInt("Money", 1400);
    store->SetString("LevelSaveData", "0#2#0:1|0=1_1_350|1=1_1_200");

    EXPECT_EQ(store->GetInt("Money"), 1400);
    PreferencesStore::Health health = store->CurrentHealth();
    EXPECT_FALSE(health.saving);
    EXPECT_EQ(health.reason, "the disk is full");
    EXPECT_EQ(health.unstored, 2u);
    EXPECT_NE(store->HealthVersion(), before);
    EXPECT_EQ(log_.Count(LogLevel::Error, "Could not store preference \"Money\""), 2);
    // The report sorts the keys by name; Money was the first to fail.
    EXPECT_NE(store->UnstoredReport().find("\"LevelSaveData\", \"Money\""), std::string::npos)
        << store->UnstoredReport();

    // The timer's retry waits a moment between tries; the next write tries at once.
    store->RetryUnstored();
    disk.SetFull(false);
    store->RetryUnstored();
    EXPECT_FALSE(store->CurrentHealth().saving) << "tried a moment ago";
    // Stores its own value and the held ones with it.
    store->SetInt("Sounds", 1);
    EXPECT_TRUE(store->CurrentHealth().saving);
    EXPECT_EQ(store->UnstoredReport(), "");
    EXPECT_EQ(log_.Count(LogLevel::Info, "Stored every preference that could not be stored before"), 1);

    store.reset();
    store = SqlitePreferencesStore::Open(path_);
    EXPECT_EQ(store->GetInt("Money"), 1400);
    EXPECT_EQ(store->GetString("LevelSaveData"), "0#2#0:1|0=1_1_350|1=1_1_200");
}

TEST_F(FaultySaveTest, WhatStaysUnstoredAtCloseIsNamedInTheLog) {
    auto store = SqlitePreferencesStore::Open(path_);
    disk.SetFull(true);
    store->SetInt("Money", 1300);
    // Closes while the disk is still full, so the last attempt to store Money fails too and the
    // loss is logged.
    store.reset();
    EXPECT_EQ(log_.Count(LogLevel::Error, "Could not store, and so lost, 1 change in"), 1);
    EXPECT_EQ(log_.Count(LogLevel::Error, "(the disk is full): \"Money\""), 1);
    disk.SetFull(false);
    store = SqlitePreferencesStore::Open(path_);
    EXPECT_EQ(store->GetInt("Money"), 1200) << "the file kept what it had";
}

struct CheckpointCase {
    const char* name;
    WalCheckpointer::Settings settings;
    int writes;
};

// Each case sets the other trigger out of reach: a pause of ten minutes cannot end within the ten
// seconds waited, and three writes never fill a batch of a million.
TEST_F(SqlitePreferencesStoreTest, BackgroundCheckpointsCopyCommitsIntoTheFileWhileItIsOpen) {
    using namespace std::chrono_literals;
    const CheckpointCase cases[] = {
        {"after a full batch", {16, std::chrono::milliseconds(10min)}, 16},
        {"after an idle pause", {1000000, std::chrono::milliseconds(20ms)}, 3},
    };
    for (const CheckpointCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File("preferences.db");
        auto store = SqlitePreferencesStore::Open(path, c.settings);
        for (int i = 0; i < c.writes; ++i) {
            store->SetInt(Key(i), i);
        }
        // The checkpoint runs in the background, so the test polls for it and gives up after ten
        // seconds instead of hanging.
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (store->CheckpointCount() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_EQ(store->CheckpointCount(), 1u);

        // The database file alone, without its log, already holds every commit.
        const std::string copy = folder.File("copy.db");
        // SQLite looks for a log by the name of the database, so a copy under another name cannot
        // pick up the log of the original.
        fs::copy_file(path, copy);
        RawDatabase raw(copy);
        EXPECT_EQ(raw.Text("SELECT count(*) FROM preferences"), std::to_string(c.writes));
    }
}

// An empty or relative XDG_DATA_HOME has to give the same path as an unset one. Neither base
// folder exists at the start, so DefaultPath has to make every level down to the one it names.
TEST_F(SqlitePreferencesStoreTest, DefaultPathFollowsXdgDataHomeThenHomeAndMakesTheFolder) {
    const std::string home = folder_.File("home");
    const std::string dataHome = folder_.File("data");
    ScopedEnv homeEnv("HOME", home.c_str());
    struct Case {
        const char* xdgDataHome;
        std::string expected;
    };
    const Case cases[] = {
        {dataHome.c_str(), dataHome + "/kestrova/preferences.db"},
        {nullptr, home + "/.local/share/kestrova/preferences.db"},
        {"", home + "/.local/share/kestrova/preferences.db"},
        {"relative/data", home + "/.local/share/kestrova/preferences.db"}, // relative entries are ignored
    };
    for (const Case& c : cases) {
        // nullptr is the row for the unset variable and cannot be printed as a string.
        SCOPED_TRACE(c.xdgDataHome != nullptr ? c.xdgDataHome : "(unset)");
        ScopedEnv dataEnv("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(SqlitePreferencesStore::DefaultPath(), c.expected);
        EXPECT_TRUE(fs::is_directory(fs::path(c.expected).parent_path()));
    }
}

} // namespace
} // namespace engine
