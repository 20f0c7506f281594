/** @file FaultyDisk.cpp */
#include "tests/support/FaultyDisk.h"

#include <cassert>
#include <cstring>
#include <sqlite3.h>

namespace engine::test {

namespace {

// Wraps SQLite's default file layer in one that fails on request. The FaultyDisk constructor
// copies the real layer, swaps in the functions below and registers the copy as the default. Open
// then opens the real file behind ours and hands SQLite our method table, which brings later file
// calls through here. The fault flags are static and read at each call, so filling the disk
// affects connections that are already open, while read-only mode acts when a file is opened or
// its access is queried.
sqlite3_vfs* real = nullptr;
sqlite3_vfs faulty{};
sqlite3_io_methods methods{};

// Our file: the real one follows it in the same allocation.
struct File {
    // Must stay the first member: SQLite knows only a sqlite3_file pointer, and the casts rely on
    // both having the same address.
    sqlite3_file base;
    // The first byte after this struct; szOsFile, set in the constructor, reserves the room for
    // it.
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* RealOf(sqlite3_file* file) {
    return reinterpret_cast<File*>(file)->Real();
}

int Close(sqlite3_file* f) {
    return RealOf(f)->pMethods->xClose(RealOf(f));
}
int Read(sqlite3_file* f, void* into, int amount, sqlite3_int64 at) {
    return RealOf(f)->pMethods->xRead(RealOf(f), into, amount, at);
}
int Write(sqlite3_file* f, const void* from, int amount, sqlite3_int64 at) {
    // The offset is not looked at, so overwriting existing pages fails too, not just growth.
    // Nothing reaches the real file.
    return FaultyDisk::Full() ? SQLITE_FULL : RealOf(f)->pMethods->xWrite(RealOf(f), from, amount, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return FaultyDisk::Full() ? SQLITE_IOERR_TRUNCATE : RealOf(f)->pMethods->xTruncate(RealOf(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    return RealOf(f)->pMethods->xSync(RealOf(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return RealOf(f)->pMethods->xFileSize(RealOf(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return RealOf(f)->pMethods->xLock(RealOf(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return RealOf(f)->pMethods->xUnlock(RealOf(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return RealOf(f)->pMethods->xCheckReservedLock(RealOf(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    // SQLite announces the coming file size with this operation, and a layer may grow the file in
    // response. Other operations still pass.
    if (FaultyDisk::Full() && op == SQLITE_FCNTL_SIZE_HINT) {
        return SQLITE_FULL;
    }
    return RealOf(f)->pMethods->xFileControl(RealOf(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return RealOf(f)->pMethods->xSectorSize(RealOf(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return RealOf(f)->pMethods->xDeviceCharacteristics(RealOf(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    // Fails whether or not SQLite asked to extend the region, and clears the pointer so that the
    // caller is not left with an old one.
    if (FaultyDisk::Full()) {
        *out = nullptr;
        return SQLITE_IOERR_SHMSIZE;
    }
    return RealOf(f)->pMethods->xShmMap(RealOf(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return RealOf(f)->pMethods->xShmLock(RealOf(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    RealOf(f)->pMethods->xShmBarrier(RealOf(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return RealOf(f)->pMethods->xShmUnmap(RealOf(f), deleteFlag);
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* ours = reinterpret_cast<File*>(file);
    // SQLite closes a file only if its pMethods is set, so it starts out null in case the real
    // open fails.
    ours->base.pMethods = nullptr;
    const bool database = (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) != 0;
    // Limited to the main database, its log and its journal; temporary files stay writable.
    // READWRITE with CREATE becomes READONLY alone, so a missing file fails to open.
    if (FaultyDisk::ReadOnly() && database && (flags & SQLITE_OPEN_READWRITE) != 0) {
        // What the real layer does when the system refuses to open a file for writing: it opens it for
        // reading only, and a file that is not there cannot be made.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    // Gets real and not our own layer, as the forwarded calls below do. It also fills outFlags,
    // from which SQLite learns that the file is read-only.
    const int rc = real->xOpen(real, name, ours->Real(), flags, outFlags);
    // Decided by pMethods and not by rc: a failed open may still set it, and SQLite then calls
    // xClose, which has to reach the real file.
    if (ours->Real()->pMethods != nullptr) {
        ours->base.pMethods = &methods;
    }
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    return real->xDelete(real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    const int rc = real->xAccess(real, name, flags, out);
    // Only the question about writing is overruled; a check for existence keeps the real answer.
    if (FaultyDisk::ReadOnly() && flags == SQLITE_ACCESS_READWRITE) {
        *out = 0;
    }
    return rc;
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return real->xFullPathname(real, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) {
    return real->xDlOpen(real, name);
}
void DlError(sqlite3_vfs*, int size, char* out) {
    real->xDlError(real, size, out);
}
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return real->xDlSym(real, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) {
    real->xDlClose(real, handle);
}
int Randomness(sqlite3_vfs*, int size, char* out) {
    return real->xRandomness(real, size, out);
}
int Sleep(sqlite3_vfs*, int micros) {
    return real->xSleep(real, micros);
}
int CurrentTime(sqlite3_vfs*, double* out) {
    return real->xCurrentTime(real, out);
}
int GetLastError(sqlite3_vfs*, int size, char* out) {
    return real->xGetLastError(real, size, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return real->xCurrentTimeInt64(real, out);
}

} // namespace

FaultyDisk::FaultyDisk() {
    full_ = false;
    readOnly_ = false;
    // Done once per process. The lookup must come before our layer is registered, or it would find
    // the copy itself and every call would forward to itself.
    if (real == nullptr) {
        real = sqlite3_vfs_find(nullptr);
        // Version 2 is the first with xCurrentTimeInt64, which is forwarded without a check.
        assert(real != nullptr && real->iVersion >= 2 && "SQLite has no default file layer to wrap");
        // Version 2 includes the shared-memory calls but not the memory-mapped ones, hence the two
        // nulls at the end; reads therefore go through Read.
        methods = sqlite3_io_methods{2,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     nullptr,
                                     nullptr};
        // Copying keeps the fields not replaced below, such as the longest path length.
        faulty = *real;
        faulty.iVersion = 2;
        // SQLite allocates this many bytes per open file: our struct and, right behind it, the
        // real layer's.
        faulty.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
        faulty.zName = "kestrova-faulty-disk";
        // The copy carried over the real layer's link in SQLite's own list.
        faulty.pNext = nullptr;
        faulty.xOpen = Open;
        faulty.xDelete = Delete;
        faulty.xAccess = Access;
        faulty.xFullPathname = FullPathname;
        faulty.xDlOpen = DlOpen;
        faulty.xDlError = DlError;
        faulty.xDlSym = DlSym;
        faulty.xDlClose = DlClose;
        faulty.xRandomness = Randomness;
        faulty.xSleep = Sleep;
        faulty.xCurrentTime = CurrentTime;
        faulty.xGetLastError = GetLastError;
        faulty.xCurrentTimeInt64 = CurrentTimeInt64;
    }
    // The 1 makes it the default. A connection picks its layer when it is opened, so the code
    // under test must open its own after this.
    sqlite3_vfs_register(&faulty, 1);
}

// Unregistering hides the layer from new connections only; the layer and its method table are
// static and stay in memory.
FaultyDisk::~FaultyDisk() {
    full_ = false;
    readOnly_ = false;
    sqlite3_vfs_unregister(&faulty);
}

} // namespace engine::test
