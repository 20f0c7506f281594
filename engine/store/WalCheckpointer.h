/** @file WalCheckpointer.h Copies a SQLite write-ahead log back into its database on a thread of its own. */
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "engine/store/SqliteDeleter.h"

namespace engine {

// The writing connection turns automatic checkpoints off, so a commit never stalls on copying the log
// (bench_store measures 4-30 ms outliers when the commit that crosses SQLite's threshold does the copy). This thread uses its
// own connection and checkpoints PASSIVE, which never takes the write lock: the writer and the copy run
// side by side. A checkpoint runs after `batchWrites` writes, or once writes have paused for `idleDelay`.
class WalCheckpointer {
public:
    struct Settings {
        int batchWrites = 128;
        std::chrono::milliseconds idleDelay{100};
    };

    // Starts the thread, which opens its own connection to `path` (already in WAL mode), so the opening
    // (about 0.2 ms) is not on the caller's thread. When it cannot open it, it says so once and the store
    // works on; the log is then folded back when the file is next closed or opened.
    WalCheckpointer(std::string path, Settings settings);

    // Stops the thread after a last TRUNCATE checkpoint, so a clean exit leaves the whole store in the
    // database file. Close the writing connection first: TRUNCATE waits for it to be idle.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Called by the writer after each commit; cheap (no wake-up unless the thread has work to start).
    void NoteWrite();
    // Checkpoints completed so far, the last one on close excluded.
    std::uint64_t Checkpoints() const { return checkpoints_.load(std::memory_order_relaxed); }

private:
    void Run();
    [[nodiscard]] bool Connect();
    void Checkpoint(int mode);

    SqliteConnection connection_; // used on the thread only
    std::string path_;
    Settings settings_;

    std::mutex mutex_;
    std::condition_variable wake_;
    int pending_ = 0;         // writes since the last checkpoint started
    std::uint64_t writes_ = 0; // all writes, to tell an idle pause from a busy one
    bool stopping_ = false;
    std::atomic<std::uint64_t> checkpoints_{0};
    std::thread thread_;
};

} // namespace engine
