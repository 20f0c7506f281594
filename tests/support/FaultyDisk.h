/** @file FaultyDisk.h A SQLite file layer for tests that fails the way a full disk or a read-only file does.
 */
#pragma once

#include <atomic>

struct sqlite3_vfs;

namespace engine::test {

// While alive it is SQLite's default file layer, so every connection the code under test opens goes
// through it; it passes everything to the real one until told to fail. Registered for one test at a time.
class FaultyDisk {
public:
    FaultyDisk();
    ~FaultyDisk();
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    // Writes and growth fail with SQLITE_FULL, and the shared-memory index of a log cannot be made
    // (SQLITE_IOERR_SHMSIZE), as on a disk with no room left. Reading goes on.
    void SetFull(bool full) { full_ = full; }
    // Database files open read-only, as a file of mode 444 does for a normal user (tests run as root, who
    // may write any file).
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

    static bool Full() { return full_; }
    static bool ReadOnly() { return readOnly_; }

private:
    static inline std::atomic<bool> full_{false};
    static inline std::atomic<bool> readOnly_{false};
};

} // namespace engine::test
