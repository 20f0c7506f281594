/** @file SqlitePreferencesStore.cpp */
#include "engine/store/SqlitePreferencesStore.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <sqlite3.h>
#include <sys/statvfs.h>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/services/XdgFolders.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr int kBusyTimeoutMs = 5000;
constexpr int kKindInt = 0;
constexpr int kKindText = 1;

struct SchemaStep {
    int version;
    const char* sql;
};

// Append only. Files written by every earlier release are on players' disks, and Migrate() brings them up
// to date by running the steps they lack, in order: a step that has shipped is never edited or removed,
// a change of layout is a new step at the end.
constexpr SchemaStep kSchemaSteps[] = {
    {1, "CREATE TABLE preferences ("
        " key TEXT PRIMARY KEY NOT NULL,"
        " kind INTEGER NOT NULL," // 0 integer, 1 text
        " value NOT NULL,"        // no type: SQLite keeps each value's own storage class
        " CHECK ((kind = 0 AND typeof(value) = 'integer') OR (kind = 1 AND typeof(value) = 'text'))"
        ") WITHOUT ROWID"},
};
constexpr int kLatestVersion = std::end(kSchemaSteps)[-1].version;

// Companion files SQLite keeps beside a database; they belong to it and move with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

constexpr auto kRetryInterval = std::chrono::seconds(2);

// Whether an error says the file itself is unusable (damaged, not a database, a layout this release does
// not know). Everything else is the place it is in: a full disk, an I/O error, a read-only file or folder,
// permissions, locks, memory; moving a good file aside for those would lose the player's progress.
bool FileAtFault(int rc) {
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_ERROR: // SQL that fits this release's layout fails only on a file of another layout
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
    case SQLITE_FORMAT:
    case SQLITE_CONSTRAINT:
        return true;
    default:
        return false;
    }
}

bool DiskFull(const std::string& path) {
    struct statvfs space {};
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    // Below 64 KiB SQLite cannot grow its log by a page and its index, whatever the file system says.
    return ::statvfs(folder.c_str(), &space) == 0 &&
           static_cast<unsigned long long>(space.f_bavail) * space.f_frsize < 64ULL * 1024;
}

// What the player is told, after "Your progress cannot be saved: ".
std::string InWords(int rc, const std::string& path) {
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return "the disk is full";
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return "the save file cannot be written (it is read-only)";
    case SQLITE_CANTOPEN:
        return "the save file cannot be opened for writing";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "another program is using the save file";
    case SQLITE_NOMEM:
        return "the computer is out of memory";
    case SQLITE_IOERR:
        return DiskFull(path) ? "the disk is full" : "the disk cannot be written (an I/O error)";
    default:
        return "the save file cannot be written";
    }
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // A null pointer would bind SQL NULL, and an empty string_view may well have one.
    const char* data = text.data() != nullptr ? text.data() : "";
    sqlite3_bind_text64(statement, index, data, text.size(), static_cast<sqlite3_destructor_type>(nullptr),
                        SQLITE_UTF8);
}

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    int size = sqlite3_column_bytes(statement, column);
    return text != nullptr ? std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
                           : std::string_view();
}

// Keys go into log lines; a 100 kB key would make an unreadable one.
std::string Quoted(std::string_view key) {
    constexpr std::size_t kMax = 200;
    std::size_t cut = key.size();
    if (cut > kMax) {
        cut = kMax;
        while (cut > 0 && (static_cast<unsigned char>(key[cut]) & 0xC0) == 0x80) {
            --cut; // never split a UTF-8 sequence
        }
    }
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) about "literal" + std::string at -O3.
    std::string quoted;
    quoted.reserve(cut + 5);
    quoted += '"';
    quoted += key.substr(0, cut);
    quoted += cut < key.size() ? "...\"" : "\"";
    return quoted;
}

bool Exists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

struct MoveResult {
    bool moved = false;
    std::string backup; // where the file went, or the reason it could not
};

// rename() keeps the inode, so the backup has every byte the damaged file had.
MoveResult MoveAside(const std::string& path) {
    const std::string base = path + ".corrupt-" + UtcStamp();
    std::string backup = base;
    auto taken = [](const std::string& name) {
        if (Exists(name)) {
            return true;
        }
        for (const char* suffix : kCompanionSuffixes) {
            if (Exists(name + suffix)) {
                return true;
            }
        }
        return false;
    };
    for (int n = 2; taken(backup); ++n) {
        backup = base + "-" + std::to_string(n);
    }
    if (std::rename(path.c_str(), backup.c_str()) != 0) {
        return {false, std::strerror(errno)};
    }
    for (const char* suffix : kCompanionSuffixes) {
        std::string companion = path + suffix;
        // A log left behind would be replayed into the fresh database, so a failure here is a failure.
        if (Exists(companion) && std::rename(companion.c_str(), (backup + suffix).c_str()) != 0) {
            return {false, companion + ": " + std::strerror(errno)};
        }
    }
    return {true, backup};
}

// Which companion files are there, so that those made by a failed open (an empty log, a rebuilt index)
// can be removed again and the backup is exactly what was found.
std::vector<bool> CompanionsPresent(const std::string& path) {
    std::vector<bool> present;
    for (const char* suffix : kCompanionSuffixes) {
        present.push_back(Exists(path + suffix));
    }
    return present;
}

void RemoveCompanionsAddedSince(const std::string& path, const std::vector<bool>& before) {
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (!before[i]) {
            std::error_code ignored;
            fs::remove(path + kCompanionSuffixes[i], ignored);
        }
    }
}

} // namespace

std::string SqlitePreferencesStore::DefaultFolder() {
    std::string dataHome = XdgFolders::DataHome();
    std::string folder = (dataHome.empty() ? std::string(".") : dataHome) + "/kestrova";
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        Log::Warning("Could not create the data folder \"" + folder + "\": " + error.message());
    }
    return folder;
}

std::string SqlitePreferencesStore::DefaultPath() { return DefaultFolder() + "/preferences.db"; }

std::unique_ptr<SqlitePreferencesStore> SqlitePreferencesStore::Open(const std::string& path) {
    return Open(path, WalCheckpointer::Settings{});
}

std::unique_ptr<SqlitePreferencesStore> SqlitePreferencesStore::Open(const std::string& path,
                                                                     WalCheckpointer::Settings checkpoints) {
    if (path.empty()) {
        // SQLite would make a private temporary file of it, which no later run finds.
        auto store = std::make_unique<SqlitePreferencesStore>(Token{}, path);
        Log::Error("The preferences store has no path; preferences are kept in memory only for this run");
        store->SetUnsaved("no save file was named");
        return store;
    }
    std::error_code ignored; // a folder that cannot be made shows up as the open failing
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ignored);
    }

    auto store = std::make_unique<SqlitePreferencesStore>(Token{}, path);
    store->checkpoints_ = checkpoints;
    const std::vector<bool> companionsBefore = CompanionsPresent(path);
    std::optional<Failure> failure = store->Connect(checkpoints);
    if (!failure) {
        return store;
    }
    store->Disconnect();
    if (failure->fileAtFault) {
        RemoveCompanionsAddedSince(path, companionsBefore);
        MoveResult move = MoveAside(path);
        if (!move.moved) {
            Log::Error("Could not move the unusable preferences file \"" + path + "\" (" + failure->reason +
                       ") aside: " + move.backup + "; preferences are kept in memory only for this run");
            store->SetUnsaved("the save file is damaged and cannot be replaced");
            return store;
        }
        Log::Warning("Preferences file \"" + path + "\" could not be used (" + failure->reason +
                     "); moved it to \"" + move.backup + "\" and started a fresh store");
        failure = store->Connect(checkpoints);
        if (!failure) {
            return store;
        }
        store->Disconnect();
    }
    store->SetUnsaved(InWords(failure->code, path));
    // A sound file that cannot be written here and now (a full disk, a read-only file or file system) is
    // still the player's: the game plays on with everything it holds, and stores again when it can.
    if (!failure->fileAtFault && Exists(path)) {
        int version = 0;
        RemoveCompanionsAddedSince(path, companionsBefore);
        const bool read = !CheckFile(path, version, &store->cache_);
        // The read-only reading may have made an empty log and its index beside the file, with the file's
        // own read-only mode: left there, they would stand in the way of the next run that can write.
        RemoveCompanionsAddedSince(path, companionsBefore);
        if (read) {
            Log::Error("Could not write the preferences store \"" + path + "\": " + failure->reason +
                       "; playing on with what it holds, and storing changes again once it can be written");
            return store;
        }
        store->cache_.DeleteAll();
    }
    Log::Error("Could not open the preferences store \"" + path + "\": " + failure->reason +
               "; preferences are kept in memory only for this run");
    return store;
}

SqlitePreferencesStore::SqlitePreferencesStore(Token, std::string path) : path_(std::move(path)) {}

SqlitePreferencesStore::~SqlitePreferencesStore() {
    if (HasUnstored() && !path_.empty()) {
        if (connection_ == nullptr) {
            Reconnect();
        }
        StoreUnstored();
        if (HasUnstored()) {
            Log::Error(UnstoredSummary());
        }
    }
    upsert_.reset();
    selectOne_.reset();
    deleteOne_.reset();
    deleteAll_.reset();
    // The writer closes first, so the checkpointer's connection is the last one: its final TRUNCATE and
    // close fold the whole log into the file and remove it.
    connection_.reset();
    checkpointer_.reset();
}

std::optional<SqlitePreferencesStore::Failure> SqlitePreferencesStore::Connect(WalCheckpointer::Settings checkpoints) {
    int version = 0;
    if (Exists(path_)) {
        if (std::optional<Failure> failure = CheckFile(path_, version)) {
            return failure;
        }
    }
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    connection_.reset(raw);
    if (rc != SQLITE_OK) {
        return Failure{raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc), false, rc};
    }
    sqlite3* db = connection_.get();
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // SQLite opens a file it may not write read-only without a word; every write would then fail.
    if (sqlite3_db_readonly(db, "main") == 1) {
        return Failure{"the file is read-only", false, SQLITE_READONLY};
    }

    // Every commit is durable when it returns; checkpoints are the background thread's job alone.
    sqlite3_stmt* rawMode = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &rawMode, nullptr);
    SqliteStatement journalMode(rawMode);
    if (rc == SQLITE_OK && (rc = sqlite3_step(rawMode)) == SQLITE_ROW) {
        // SQLite answers with the mode it ended up in; a file system without shared memory stays "delete".
        if (ColumnText(rawMode, 0) != "wal") {
            return Failure{"the file system does not support write-ahead logging", false, SQLITE_CANTOPEN};
        }
        rc = sqlite3_exec(db, "PRAGMA synchronous=FULL; PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        // The file passed its checks above: turning the log on fails for want of room for the -wal and -shm
        // files, or of the right to make them, never because of the file.
        return Failure{sqlite3_errmsg(db), false, rc};
    }
    journalMode.reset();

    if (std::optional<Failure> failure = Migrate(version)) {
        return failure;
    }
    if (std::optional<Failure> failure = Prepare()) {
        return failure;
    }
    if (std::optional<Failure> failure = LoadValues()) {
        return failure;
    }
    checkpointer_ = std::make_unique<WalCheckpointer>(path_, checkpoints);
    return std::nullopt;
}

std::optional<SqlitePreferencesStore::Failure>
SqlitePreferencesStore::CheckFile(const std::string& path, int& schemaVersion,
                                  MemoryPreferencesStore* values) {
    bool readOnly = false;
    std::optional<Failure> failure = CheckFileOnce(path, schemaVersion, values, false, readOnly);
    if (failure && !failure->fileAtFault && readOnly && !Exists(path + "-wal")) {
        // A file that may not be written, in a folder or file system that may not be written either, leaves
        // SQLite no place for the log's index. With no log beside it (the last close folded it in), the file
        // alone is the whole store: it is read as it stands.
        if (values != nullptr) {
            values->DeleteAll();
        }
        if (!CheckFileOnce(path, schemaVersion, values, true, readOnly)) {
            return std::nullopt;
        }
        if (values != nullptr) {
            values->DeleteAll();
        }
    }
    return failure;
}

std::optional<SqlitePreferencesStore::Failure>
SqlitePreferencesStore::CheckFileOnce(const std::string& path, int& schemaVersion,
                                      MemoryPreferencesStore* values, bool immutable, bool& readOnly) {
    sqlite3* rawConnection = nullptr;
    int rc = SQLITE_OK;
    if (immutable) {
        std::string uri = "file:";
        for (char c : fs::absolute(path).string()) {
            if (c == '?' || c == '#' || c == '%') {
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
                uri += escaped;
            } else {
                uri += c;
            }
        }
        uri += "?immutable=1";
        rc = sqlite3_open_v2(uri.c_str(), &rawConnection,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    } else {
        rc = sqlite3_open_v2(path.c_str(), &rawConnection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    }
    SqliteConnection connection(rawConnection);
    if (rc != SQLITE_OK) {
        return Failure{rawConnection != nullptr ? sqlite3_errmsg(rawConnection) : sqlite3_errstr(rc),
                       FileAtFault(rc), rc};
    }
    sqlite3* db = connection.get();
    readOnly = sqlite3_db_readonly(db, "main") == 1;
    // A rejected file must be kept exactly as found, so this connection writes nothing: no checkpoint when
    // it closes, and exclusive locking from the first access on, which keeps SQLite's index of the log in
    // heap memory instead of rebuilding the -shm file. A file opened read-only cannot take the write lock
    // that exclusive locking asks for, and cannot be changed anyway.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (!readOnly) {
        rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return Failure{sqlite3_errmsg(db), FileAtFault(rc), rc};
        }
    }

    sqlite3_stmt* raw = nullptr;
    auto query = [&](const char* sql) {
        rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
        SqliteStatement statement(raw);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(raw);
        }
        return statement;
    };
    auto error = [&] { return Failure{sqlite3_errmsg(db), FileAtFault(rc), rc}; };

    {
        // integrity_check rather than quick_check: it also proves the key index matches the rows, and
        // a preferences file is small enough for it to take well under a millisecond.
        SqliteStatement check = query("PRAGMA integrity_check(1)");
        if (rc != SQLITE_ROW) {
            return error();
        }
        std::string_view verdict = ColumnText(check.get(), 0);
        if (verdict != "ok") {
            return Failure{"integrity check: " + std::string(verdict), true, SQLITE_CORRUPT};
        }
    }
    {
        SqliteStatement tables = query("SELECT (SELECT count(*) FROM sqlite_master WHERE name = 'schema_version'),"
                                       " (SELECT count(*) FROM sqlite_master)");
        if (rc != SQLITE_ROW) {
            return error();
        }
        if (sqlite3_column_int(tables.get(), 0) == 0) {
            if (sqlite3_column_int(tables.get(), 1) != 0) {
                return Failure{"a database of something else: it has no schema version", true, SQLITE_ERROR};
            }
            schemaVersion = 0;
            return std::nullopt;
        }
    }
    if (values != nullptr) {
        if (std::optional<Failure> failure = LoadValuesFrom(db, path, *values)) {
            return failure;
        }
    }
    SqliteStatement latest = query("SELECT max(version) FROM schema_version");
    if (rc != SQLITE_ROW) {
        return error();
    }
    sqlite3_int64 version = sqlite3_column_int64(latest.get(), 0);
    if (version > kLatestVersion) {
        return Failure{"schema version " + std::to_string(version) + " is newer than this release's " +
                           std::to_string(kLatestVersion),
                       true, SQLITE_ERROR};
    }
    schemaVersion = static_cast<int>(version);
    return std::nullopt;
}

std::optional<SqlitePreferencesStore::Failure> SqlitePreferencesStore::Migrate(int fromVersion) {
    if (fromVersion == kLatestVersion) {
        return std::nullopt;
    }
    sqlite3* db = connection_.get();
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && fromVersion == 0) {
        rc = sqlite3_exec(db,
                          "CREATE TABLE schema_version (version INTEGER PRIMARY KEY NOT NULL,"
                          " applied_utc TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now')))",
                          nullptr, nullptr, nullptr);
    }
    sqlite3_stmt* raw = nullptr;
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v2(db, "INSERT INTO schema_version (version) VALUES (?1)", -1, &raw, nullptr);
    }
    SqliteStatement record(raw);
    for (const SchemaStep& step : kSchemaSteps) {
        if (rc != SQLITE_OK) {
            break;
        }
        if (step.version <= fromVersion) {
            continue;
        }
        rc = sqlite3_exec(db, step.sql, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_int(raw, 1, step.version);
            rc = sqlite3_step(raw) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
            sqlite3_reset(raw);
        }
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        Failure failure{std::string("schema upgrade: ") + sqlite3_errmsg(db), FileAtFault(rc), rc};
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return failure;
    }
    return std::nullopt;
}

std::optional<SqlitePreferencesStore::Failure> SqlitePreferencesStore::Prepare() {
    sqlite3* db = connection_.get();
    struct Entry {
        SqliteStatement& statement;
        const char* sql;
    };
    // INSERT OR REPLACE: the row is rewritten whole, so the kind and the value can never disagree.
    Entry entries[] = {
        {upsert_, "INSERT OR REPLACE INTO preferences (key, kind, value) VALUES (?1, ?2, ?3)"},
        {selectOne_, "SELECT kind, value FROM preferences WHERE key = ?1"},
        {deleteOne_, "DELETE FROM preferences WHERE key = ?1"},
        {deleteAll_, "DELETE FROM preferences"},
    };
    for (Entry& entry : entries) {
        sqlite3_stmt* raw = nullptr;
        // PERSISTENT: these live as long as the store, SQLite keeps them out of its short-lived lookaside.
        int rc = sqlite3_prepare_v3(db, entry.sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        entry.statement.reset(raw);
        if (rc != SQLITE_OK) {
            return Failure{sqlite3_errmsg(db), FileAtFault(rc), rc};
        }
    }
    return std::nullopt;
}

std::optional<SqlitePreferencesStore::Failure> SqlitePreferencesStore::LoadValues() {
    return LoadValuesFrom(connection_.get(), path_, cache_);
}

std::optional<SqlitePreferencesStore::Failure>
SqlitePreferencesStore::LoadValuesFrom(sqlite3* db, const std::string& path, MemoryPreferencesStore& cache) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM preferences", -1, &raw, nullptr);
    SqliteStatement all(raw);
    while (rc == SQLITE_OK && (rc = sqlite3_step(raw)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        std::string_view key = ColumnText(raw, 0);
        int kind = sqlite3_column_int(raw, 1);
        int type = sqlite3_column_type(raw, 2);
        if (kind == kKindInt && type == SQLITE_INTEGER) {
            sqlite3_int64 value = sqlite3_column_int64(raw, 2);
            if (value >= INT_MIN && value <= INT_MAX) {
                cache.SetInt(key, static_cast<int>(value));
                continue;
            }
        } else if (kind == kKindText && type == SQLITE_TEXT) {
            cache.SetString(key, ColumnText(raw, 2));
            continue;
        }
        Log::Warning("Ignored preference " + Quoted(key) + " of \"" + path +
                     "\": its stored value is not valid");
    }
    if (rc != SQLITE_DONE) {
        return Failure{sqlite3_errmsg(db), FileAtFault(rc), rc};
    }
    return std::nullopt;
}

void SqlitePreferencesStore::Disconnect() {
    checkpointer_.reset();
    upsert_.reset();
    selectOne_.reset();
    deleteOne_.reset();
    deleteAll_.reset();
    connection_.reset();
    cache_.DeleteAll();
}

int SqlitePreferencesStore::Step(sqlite3_stmt* statement, std::string& error) {
    int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(connection_.get());
        rc = sqlite3_errcode(connection_.get());
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement); // the bound texts are the caller's, about to go away
    if (rc != SQLITE_DONE && sqlite3_get_autocommit(connection_.get()) == 0) {
        // Some errors (a full disk, I/O) can leave the implicit transaction open; end it so the next write
        // is not silently folded into a transaction that never commits.
        sqlite3_exec(connection_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int SqlitePreferencesStore::Apply(std::string_view key, const std::optional<Value>& value,
                                  std::string& error) {
    if (!value) {
        BindText(deleteOne_.get(), 1, key);
        return Step(deleteOne_.get(), error);
    }
    BindText(upsert_.get(), 1, key);
    if (const int* number = std::get_if<int>(&*value)) {
        sqlite3_bind_int(upsert_.get(), 2, kKindInt);
        sqlite3_bind_int(upsert_.get(), 3, *number);
    } else {
        sqlite3_bind_int(upsert_.get(), 2, kKindText);
        BindText(upsert_.get(), 3, std::get<std::string>(*value));
    }
    return Step(upsert_.get(), error);
}

void SqlitePreferencesStore::Write(std::string_view key, std::optional<Value> value) {
    if (value) {
        if (const int* number = std::get_if<int>(&*value)) {
            cache_.SetInt(key, *number);
        } else {
            cache_.SetString(key, std::get<std::string>(*value));
        }
    } else {
        cache_.DeleteKey(key);
    }
    if (connection_ == nullptr) {
        Hold(key, std::move(value));
        return;
    }
    if (HasUnstored()) {
        StoreUnstored();
    }
    if (unstoredDeleteAll_) {
        Hold(key, std::move(value)); // it must reach the file after the held deletion, never before
        return;
    }
    std::string error;
    const int rc = Apply(key, value, error);
    if (rc != SQLITE_OK) {
        Log::Error(std::string(value ? "Could not store preference " : "Could not delete preference ") +
                   Quoted(key) + ": " + error);
        Hold(key, std::move(value));
        SetUnsaved(InWords(rc, path_));
        return;
    }
    if (auto held = unstored_.find(key); held != unstored_.end()) {
        unstored_.erase(held);
    }
    SetSaving();
    if (checkpointer_ != nullptr) {
        checkpointer_->NoteWrite();
    }
}

void SqlitePreferencesStore::Hold(std::string_view key, std::optional<Value> value) {
    const bool first = !HasUnstored();
    auto found = unstored_.find(key);
    if (found != unstored_.end()) {
        found->second = std::move(value);
    } else {
        unstored_.emplace(std::string(key), std::move(value));
    }
    if (first) {
        healthVersion_.fetch_add(1, std::memory_order_relaxed);
    }
}

bool SqlitePreferencesStore::StoreUnstored() {
    if (connection_ == nullptr) {
        return false;
    }
    std::string error;
    if (unstoredDeleteAll_) {
        const int rc = Step(deleteAll_.get(), error);
        if (rc != SQLITE_OK) {
            SetUnsaved(InWords(rc, path_));
            return false;
        }
        unstoredDeleteAll_ = false;
    }
    int failed = SQLITE_OK;
    for (auto it = unstored_.begin(); it != unstored_.end();) {
        const int rc = Apply(it->first, it->second, error);
        if (rc == SQLITE_OK) {
            it = unstored_.erase(it);
        } else {
            failed = rc;
            ++it;
        }
    }
    if (checkpointer_ != nullptr) {
        checkpointer_->NoteWrite();
    }
    if (failed != SQLITE_OK) {
        SetUnsaved(InWords(failed, path_));
        return false;
    }
    Log::Info("Stored every preference that could not be stored before in \"" + path_ + "\"");
    SetSaving();
    return true;
}

bool SqlitePreferencesStore::Reconnect() {
    // The cache is what the game has been shown: it stays, and the file is brought up to it afterwards.
    MemoryPreferencesStore kept = cache_;
    cache_.DeleteAll();
    const std::vector<bool> companionsBefore = CompanionsPresent(path_);
    std::optional<Failure> failure = Connect(checkpoints_);
    if (failure) {
        Disconnect();
        RemoveCompanionsAddedSince(path_, companionsBefore);
    }
    cache_ = std::move(kept);
    return !failure;
}

void SqlitePreferencesStore::SetUnsaved(std::string reason) {
    if (reason != unsavedReason_ || saving_) {
        unsavedReason_ = std::move(reason);
        saving_ = false;
        healthVersion_.fetch_add(1, std::memory_order_relaxed);
    }
}

void SqlitePreferencesStore::SetSaving() {
    if (connection_ != nullptr && !HasUnstored() && !saving_) {
        saving_ = true;
        unsavedReason_.clear();
        healthVersion_.fetch_add(1, std::memory_order_relaxed);
    }
}

bool SqlitePreferencesStore::HasUnstored() const {
    return unstoredDeleteAll_ || !unstored_.empty();
}

std::string SqlitePreferencesStore::UnstoredSummary() const {
    std::string keys;
    for (const auto& [key, value] : unstored_) {
        keys += (keys.empty() ? "" : ", ") + Quoted(key);
    }
    if (unstoredDeleteAll_) {
        keys += keys.empty() ? "the deletion of every preference" : " and the deletion of every preference";
    }
    return "Could not store, and so lost, " +
           std::to_string(unstored_.size() + (unstoredDeleteAll_ ? 1 : 0)) +
           (unstored_.size() + (unstoredDeleteAll_ ? 1 : 0) == 1 ? " change" : " changes") + " in \"" +
           path_ + "\" (" + unsavedReason_ + "): " + keys;
}

bool SqlitePreferencesStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return cache_.HasKey(key);
}

int SqlitePreferencesStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    return cache_.GetInt(key, defaultValue);
}

std::string SqlitePreferencesStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    return cache_.GetString(key, defaultValue);
}

void SqlitePreferencesStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    Write(key, Value(value));
}

void SqlitePreferencesStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    Write(key, Value(std::string(value)));
}

void SqlitePreferencesStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    Write(key, std::nullopt);
}

void SqlitePreferencesStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    cache_.DeleteAll();
    unstored_.clear();
    if (connection_ != nullptr) {
        std::string error;
        const int rc = Step(deleteAll_.get(), error);
        if (rc == SQLITE_OK) {
            unstoredDeleteAll_ = false;
            SetSaving();
            if (checkpointer_ != nullptr) {
                checkpointer_->NoteWrite();
            }
            return;
        }
        Log::Error("Could not delete all preferences: " + error);
        SetUnsaved(InWords(rc, path_));
    }
    const bool first = !HasUnstored();
    unstoredDeleteAll_ = true;
    if (first) {
        healthVersion_.fetch_add(1, std::memory_order_relaxed);
    }
}

PreferencesStore::Health SqlitePreferencesStore::CurrentHealth() const {
    std::lock_guard lock(mutex_);
    Health health;
    health.saving = saving_ && connection_ != nullptr && !HasUnstored();
    health.reason = health.saving ? std::string() : unsavedReason_;
    health.unstored = unstored_.size() + (unstoredDeleteAll_ ? 1 : 0);
    return health;
}

void SqlitePreferencesStore::RetryUnstored() {
    std::lock_guard lock(mutex_);
    if (path_.empty() || (connection_ != nullptr && !HasUnstored())) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now < nextRetry_) {
        return;
    }
    nextRetry_ = now + kRetryInterval;
    RetryNowLocked();
}

bool SqlitePreferencesStore::StoreUnstoredNow() {
    std::lock_guard lock(mutex_);
    if (path_.empty()) {
        return !HasUnstored();
    }
    return RetryNowLocked();
}

bool SqlitePreferencesStore::RetryNowLocked() {
    if (connection_ == nullptr) {
        if (!Reconnect()) {
            return false;
        }
        Log::Info("The preferences store \"" + path_ + "\" can be written again");
    }
    if (!HasUnstored()) {
        SetSaving();
        return true;
    }
    return StoreUnstored();
}

bool SqlitePreferencesStore::KeepBackup(std::string& where) {
    std::lock_guard lock(mutex_);
    where.clear();
    if (cache_.Size() == 0 && !HasUnstored()) {
        return true; // nothing to lose
    }
    if (connection_ == nullptr) {
        Log::Error("Could not keep a copy of the preferences \"" + path_ + "\": " +
                   (unsavedReason_.empty() ? std::string("the file cannot be written") : unsavedReason_));
        return false;
    }
    const std::string base = path_ + ".backup-" + UtcStamp();
    std::string target = base;
    for (int n = 2; Exists(target); ++n) {
        target = base + "-" + std::to_string(n);
    }
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(connection_.get(), "VACUUM INTO ?1", -1, &raw, nullptr);
    SqliteStatement statement(raw);
    if (rc == SQLITE_OK) {
        BindText(raw, 1, target);
        rc = sqlite3_step(raw);
    }
    if (rc != SQLITE_DONE) {
        Log::Error("Could not keep a copy of the preferences \"" + path_ + "\" as \"" + target +
                   "\": " + sqlite3_errmsg(connection_.get()));
        std::error_code ignored;
        fs::remove(target, ignored);
        return false;
    }
    Log::Info("Kept a copy of the preferences \"" + path_ + "\" as \"" + target + "\"");
    where = target;
    return true;
}

std::string SqlitePreferencesStore::UnstoredReport() const {
    std::lock_guard lock(mutex_);
    return HasUnstored() ? UnstoredSummary() : std::string();
}

std::uint64_t SqlitePreferencesStore::CheckpointCount() const {
    std::lock_guard lock(mutex_);
    return checkpointer_ != nullptr ? checkpointer_->Checkpoints() : 0;
}

} // namespace engine
