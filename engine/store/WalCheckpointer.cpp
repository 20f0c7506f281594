/** @file WalCheckpointer.cpp */
#include "engine/store/WalCheckpointer.h"

#include <sqlite3.h>

#include "engine/runtime/Log.h"

namespace engine {

namespace {

// Long enough that neither connection ever reports SQLITE_BUSY in practice: the only waits are the short
// WAL-index locks and the final TRUNCATE, which waits for the writer to finish its last commit.
constexpr int kBusyTimeoutMs = 5000;

} // namespace

WalCheckpointer::WalCheckpointer(std::string path, Settings settings)
    : path_(std::move(path)), settings_(settings) {
    thread_ = std::thread([this] { Run(); });
}

bool WalCheckpointer::Connect() {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    connection_.reset(raw);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(raw, kBusyTimeoutMs);
        // The checkpoint must fsync the database before the log may be reused, or a power cut could lose
        // commits that were already reported as stored.
        rc = sqlite3_exec(raw, "PRAGMA synchronous=FULL; PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        Log::Warning("Could not open the checkpoint connection to \"" + path_ +
                     "\": " + (raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
        connection_.reset();
        return false;
    }
    return true;
}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void WalCheckpointer::NoteWrite() {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        ++writes_;
        ++pending_;
        // The thread sleeps without a deadline until the first pending write, then waits out the idle
        // delay; only these two moments need it awake.
        wake = pending_ == 1 || pending_ == settings_.batchWrites;
    }
    if (wake) {
        wake_.notify_one();
    }
}

void WalCheckpointer::Run() {
    const bool connected = Connect();
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || pending_ > 0; });
        if (stopping_) {
            break;
        }
        std::uint64_t writesBefore = writes_;
        bool batchFull = wake_.wait_for(lock, settings_.idleDelay,
                                        [this] { return stopping_ || pending_ >= settings_.batchWrites; });
        if (stopping_) {
            break;
        }
        if (!batchFull && writes_ != writesBefore) {
            continue; // still writing, but slowly: wait for a pause or a full batch
        }
        pending_ = 0;
        if (!connected) {
            continue;
        }
        lock.unlock();
        Checkpoint(SQLITE_CHECKPOINT_PASSIVE);
        checkpoints_.fetch_add(1, std::memory_order_relaxed);
        lock.lock();
    }
    lock.unlock();
    if (connected) {
        Checkpoint(SQLITE_CHECKPOINT_TRUNCATE);
    }
}

void WalCheckpointer::Checkpoint(int mode) {
    int rc = sqlite3_wal_checkpoint_v2(connection_.get(), nullptr, mode, nullptr, nullptr);
    // BUSY only means another checkpoint or a recovery was running; the next one catches up.
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
        Log::Warning("Could not checkpoint the preferences log of \"" + path_ +
                     "\": " + sqlite3_errmsg(connection_.get()));
    }
}

} // namespace engine
