/** @file SqlitePreferencesStore.h The preferences store on disk: one SQLite file, each write durable on
 * return. */
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "engine/store/MemoryPreferencesStore.h"
#include "engine/store/PreferencesStore.h"
#include "engine/store/SqliteDeleter.h"
#include "engine/store/WalCheckpointer.h"

namespace engine {

// Every Set commits on its own (WAL, synchronous=FULL) before it returns, so it survives a killed process
// and a power cut; the log is folded back into the file by a WalCheckpointer thread, never by a write.
//
// Reads come from a copy of the whole store loaded at open and updated after each commit that succeeded.
// Preferences are few and small, reads happen during frames, and a map lookup can neither block on the
// checkpointer nor fail with an I/O error halfway through a frame. The cost: changes made to the file by
// another process while the game runs are not seen; the game is the file's only user.
//
// Safe to call from several threads (one mutex); the game thread is the expected caller.
class SqlitePreferencesStore final : public PreferencesStore {
public:
    // $XDG_DATA_HOME/kestrova, else $HOME/.local/share/kestrova (./kestrova with no home folder at all);
    // made when missing.
    static std::string DefaultFolder();
    // DefaultFolder() + "/preferences.db".
    static std::string DefaultPath();

    // Never null. A damaged file (failing its integrity check, not a database, written by a newer release)
    // is renamed to "<path>.corrupt-<UTC time>" with its -wal and -shm, byte for byte, and a fresh store is
    // made at `path`. A sound file that cannot be written (a full disk, an I/O error, a read-only file or
    // file system, permissions) is never moved: its values are read read-only and the game plays on with
    // them, CurrentHealth() says why nothing is saved, and changes are held in memory until the file can be
    // written again (RetryUnstored). With no file at all, the store keeps its values in memory
    // (IsPersistent() is false). Every case is logged.
    [[nodiscard]] static std::unique_ptr<SqlitePreferencesStore> Open(const std::string& path);
    [[nodiscard]] static std::unique_ptr<SqlitePreferencesStore> Open(const std::string& path,
                                                                      WalCheckpointer::Settings checkpoints);

    ~SqlitePreferencesStore() override;
    SqlitePreferencesStore(const SqlitePreferencesStore&) = delete;
    SqlitePreferencesStore& operator=(const SqlitePreferencesStore&) = delete;

    bool HasKey(std::string_view key) const override;
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;

    void SetInt(std::string_view key, int value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    // A write that fails (a full disk, an I/O error) keeps its value in memory, where reads find it, and
    // holds it for the file: each later write first stores what is held, and RetryUnstored, called by the
    // game every frame, tries again every two seconds (reopening the file when it could not be written at
    // open). Closing the store tries once more and logs what is lost.
    Health CurrentHealth() const override;
    std::uint64_t HealthVersion() const override { return healthVersion_.load(std::memory_order_relaxed); }
    void RetryUnstored() override;
    // A consistent copy of the file, log included, at "<path>.backup-<UTC time>" (made with VACUUM INTO).
    bool KeepBackup(std::string& where) override;
    // Tries at once, whenever it last tried; true when everything set is stored.
    bool StoreUnstoredNow();
    // One line naming every change not stored, and why; empty when there is none.
    std::string UnstoredReport() const;

    const std::string& Path() const { return path_; }
    bool IsPersistent() const { return connection_ != nullptr; }
    // Background checkpoints completed so far (for diagnostics and the benchmark).
    std::uint64_t CheckpointCount() const;

    struct Token {
        explicit Token() = default;
    };
    SqlitePreferencesStore(Token, std::string path);

private:
    struct Failure {
        std::string reason;
        // True when the file itself is unusable and should be moved aside; false when the trouble is
        // elsewhere (locked by another process, out of memory, a full disk, a file or folder that cannot be
        // written).
        bool fileAtFault = false;
        int code = 0; // SQLite's result code
    };
    using Value = std::variant<int, std::string>;

    std::optional<Failure> Connect(WalCheckpointer::Settings checkpoints);
    // Read-only checks of an existing file on a connection of their own, made before anything is written.
    // With `values`, also reads every value into it (the way a file that cannot be written is still used).
    static std::optional<Failure> CheckFile(const std::string& path, int& schemaVersion,
                                            MemoryPreferencesStore* values = nullptr);
    static std::optional<Failure> CheckFileOnce(const std::string& path, int& schemaVersion,
                                                MemoryPreferencesStore* values, bool immutable,
                                                bool& readOnly);
    std::optional<Failure> Migrate(int fromVersion);
    std::optional<Failure> Prepare();
    std::optional<Failure> LoadValues();
    static std::optional<Failure> LoadValuesFrom(sqlite3* db, const std::string& path,
                                                 MemoryPreferencesStore& cache);
    void Disconnect();

    // Runs one bound write statement as its own transaction: SQLITE_OK, or SQLite's code with its message in
    // `error` and nothing of the statement left in the file.
    int Step(sqlite3_stmt* statement, std::string& error);
    // Writes (or, with no value, deletes) one key in the file.
    int Apply(std::string_view key, const std::optional<Value>& value, std::string& error);
    // A change from the game: into the cache at once, into the file when it can.
    void Write(std::string_view key, std::optional<Value> value);
    void Hold(std::string_view key, std::optional<Value> value);
    // Stores what is held, quietly (the first failure of each write was logged); true when nothing is left.
    bool StoreUnstored();
    bool Reconnect();
    bool RetryNowLocked();
    bool HasUnstored() const;
    std::string UnstoredSummary() const;
    void SetUnsaved(std::string reason);
    void SetSaving();

    std::string path_;
    SqliteConnection connection_; // null when the store lives in memory only
    SqliteStatement upsert_;
    SqliteStatement selectOne_;
    SqliteStatement deleteOne_;
    SqliteStatement deleteAll_;
    std::unique_ptr<WalCheckpointer> checkpointer_;
    mutable std::mutex mutex_;
    MemoryPreferencesStore cache_;
    WalCheckpointer::Settings checkpoints_;

    // Changes the file has not taken yet, by key (no value: deleted), in the order they must reach it:
    // a held deletion of every key first, then these.
    std::map<std::string, std::optional<Value>, std::less<>> unstored_;
    bool unstoredDeleteAll_ = false;
    bool saving_ = true;
    std::string unsavedReason_;
    std::atomic<std::uint64_t> healthVersion_{0};
    std::chrono::steady_clock::time_point nextRetry_{};
};

} // namespace engine
