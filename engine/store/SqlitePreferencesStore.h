/** @file SqlitePreferencesStore.h The preferences store on disk: one SQLite file, each write durable on return. */
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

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

    // Never null. A file that is not a usable preferences database (unreadable, failing its integrity
    // check, written by a newer release) is renamed to "<path>.corrupt-<UTC time>" with its -wal and -shm,
    // byte for byte, and a fresh store is made at `path`. When not even that works the store keeps its
    // values in memory for this run (IsPersistent() is false). Both cases are logged.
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
        // elsewhere (locked by another process, out of memory, a folder that cannot be written).
        bool fileAtFault = false;
    };

    std::optional<Failure> Connect(WalCheckpointer::Settings checkpoints);
    // Read-only checks of an existing file on a connection of their own, made before anything is written.
    static std::optional<Failure> CheckFile(const std::string& path, int& schemaVersion);
    std::optional<Failure> Migrate(int fromVersion);
    std::optional<Failure> Prepare();
    std::optional<Failure> LoadValues();
    void Disconnect();

    // Runs one bound write statement as its own transaction. On failure returns SQLite's message, with
    // nothing of the statement left in the file.
    std::optional<std::string> Step(sqlite3_stmt* statement);
    // After a failed write: makes the cached value of `key` what the file holds.
    void ReloadKey(std::string_view key);

    std::string path_;
    SqliteConnection connection_; // null when the store lives in memory only
    SqliteStatement upsert_;
    SqliteStatement selectOne_;
    SqliteStatement deleteOne_;
    SqliteStatement deleteAll_;
    std::unique_ptr<WalCheckpointer> checkpointer_;
    mutable std::mutex mutex_;
    MemoryPreferencesStore cache_;
};

} // namespace engine
