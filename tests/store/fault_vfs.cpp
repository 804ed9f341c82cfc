/*
 * Passes SQLite's file operations on to the default file layer and returns an error code in place
 * of some of them. The constructor registers a function table whose pAppData leads back to the
 * FaultVfs; openFile stores that owner in every handle, so the per-file functions can find it. The
 * faults are looked up at each call, so a test can switch them while files are open, and every
 * injected failure raises the owner's counter.
 */
#include "store/fault_vfs.h"

#include <stdexcept>

namespace hp::test {
namespace {

// The file handle SQLite gets: our part first, the real layer's handle right behind it.
struct FaultFile {
    // Must stay the first member: SQLite knows only this part, and self() casts its address back
    // to the whole FaultFile.
    sqlite3_file base;
    FaultVfs* owner;
    // Points into the same block of memory, which SQLite allocates and frees, so it is never
    // deleted here.
    sqlite3_file* real;
    // Limits readError to the database itself; reads of journal and write-ahead log files still go
    // through.
    bool mainDatabase;
};

FaultFile& self(sqlite3_file* file) {
    return *reinterpret_cast<FaultFile*>(file);
}

sqlite3_file* realOf(sqlite3_file* file) {
    return self(file).real;
}

int closeFile(sqlite3_file* file) {
    sqlite3_file* real = realOf(file);
    return real->pMethods != nullptr ? real->pMethods->xClose(real) : SQLITE_OK;
}

int readFile(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    FaultFile& f = self(file);
    if (f.owner->faults.readError && f.mainDatabase) {
        ++f.owner->injected;
        return SQLITE_IOERR_READ;
    }
    return f.real->pMethods->xRead(f.real, buffer, amount, offset);
}

int writeFile(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    FaultFile& f = self(file);
    InjectedFaults& faults = f.owner->faults;
    // The zero check comes before the countdown. With writesBeforeFull = 1 the first write lowers
    // it to 0 and succeeds; the second finds 0, turns fullDisk on and fails. fullDisk then stays
    // on until the test resets the faults, and -1 skips both steps.
    if (faults.writesBeforeFull == 0) faults.fullDisk = true;
    if (faults.writesBeforeFull > 0) --faults.writesBeforeFull;
    if (faults.fullDisk) {
        ++f.owner->injected;
        return SQLITE_FULL;
    }
    if (faults.readOnly) {
        ++f.owner->injected;
        return SQLITE_READONLY;
    }
    return f.real->pMethods->xWrite(f.real, buffer, amount, offset);
}

// From here to deviceCharacteristics the calls reach the real file whatever faults are set.
int truncateFile(sqlite3_file* file, sqlite3_int64 size) {
    return realOf(file)->pMethods->xTruncate(realOf(file), size);
}
int syncFile(sqlite3_file* file, int flags) {
    return realOf(file)->pMethods->xSync(realOf(file), flags);
}
int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    return realOf(file)->pMethods->xFileSize(realOf(file), size);
}
int lockFile(sqlite3_file* file, int level) {
    return realOf(file)->pMethods->xLock(realOf(file), level);
}
int unlockFile(sqlite3_file* file, int level) {
    return realOf(file)->pMethods->xUnlock(realOf(file), level);
}
int checkReservedLock(sqlite3_file* file, int* out) {
    return realOf(file)->pMethods->xCheckReservedLock(realOf(file), out);
}
int fileControl(sqlite3_file* file, int op, void* arg) {
    return realOf(file)->pMethods->xFileControl(realOf(file), op, arg);
}
int sectorSize(sqlite3_file* file) {
    return realOf(file)->pMethods->xSectorSize(realOf(file));
}
int deviceCharacteristics(sqlite3_file* file) {
    return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}

int shmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    FaultFile& f = self(file);
    if (!f.owner->faults.fullDisk) return f.real->pMethods->xShmMap(f.real, region, size, extend, out);
    // A full disk keeps what the index already holds but cannot give it room to grow.
    const int rc = f.real->pMethods->xShmMap(f.real, region, size, 0, out);
    // With extend passed as 0 the real layer reports a missing region as SQLITE_OK and a null
    // pointer. That is a normal answer when SQLite only asked to look, so it becomes a failure
    // only if the caller wanted the region created.
    if (rc == SQLITE_OK && *out == nullptr && extend) {
        ++f.owner->injected;
        return SQLITE_IOERR_SHMSIZE;
    }
    return rc;
}
int shmLock(sqlite3_file* file, int offset, int n, int flags) {
    return realOf(file)->pMethods->xShmLock(realOf(file), offset, n, flags);
}
void shmBarrier(sqlite3_file* file) {
    realOf(file)->pMethods->xShmBarrier(realOf(file));
}
int shmUnmap(sqlite3_file* file, int deleteFlag) {
    return realOf(file)->pMethods->xShmUnmap(realOf(file), deleteFlag);
}
int fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;  // no memory-mapped reads: every read goes through readFile
    return SQLITE_OK;
}
// Nothing to release, since fetch never hands out a pointer.
int unfetch(sqlite3_file*, sqlite3_int64, void*) {
    return SQLITE_OK;
}

// The entries follow the member order of sqlite3_io_methods. Version 3 tells SQLite that the
// shared-memory functions and the fetch pair are present.
const sqlite3_io_methods kMethods = {
    3,
    closeFile,
    readFile,
    writeFile,
    truncateFile,
    syncFile,
    fileSize,
    lockFile,
    unlockFile,
    checkReservedLock,
    fileControl,
    sectorSize,
    deviceCharacteristics,
    shmMap,
    shmLock,
    shmBarrier,
    shmUnmap,
    fetch,
    unfetch,
};

int openFile(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* owner = static_cast<FaultVfs*>(vfs->pAppData);
    FaultFile& f = self(file);
    f.owner = owner;
    // The real handle starts right after our struct, in the extra room that szOsFile asks for.
    f.real = reinterpret_cast<sqlite3_file*>(&f + 1);
    // Cleared first so that after xOpen a non-null value shows the real layer has something to
    // close.
    f.real->pMethods = nullptr;
    f.mainDatabase = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    // A null pMethods tells SQLite not to call xClose, which matters for the early return below.
    file->pMethods = nullptr;
    if (owner->faults.readOnly && (flags & SQLITE_OPEN_READWRITE) != 0) {
        int exists = 0;
        // A null name asks for a temporary file, which would have to be created, so it fails just
        // like a named file that does not exist.
        if (name == nullptr ||
            owner->real()->xAccess(owner->real(), name, SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK ||
            !exists) {
            ++owner->injected;
            return SQLITE_CANTOPEN;
        }
        // An existing file is still opened, but with the write and create flags swapped for
        // read-only.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    const int rc = owner->real()->xOpen(owner->real(), name, f.real, flags, outFlags);
    // Depends on the real handle and not on rc: SQLite calls xClose even after a failed open if
    // pMethods is set, and the real handle then needs that close.
    if (f.real->pMethods != nullptr) file->pMethods = &kMethods;
    return rc;
}

int deleteFile(sqlite3_vfs* vfs, const char* name, int syncDir) {
    auto* owner = static_cast<FaultVfs*>(vfs->pAppData);
    if (owner->faults.readOnly) {
        ++owner->injected;
        return SQLITE_IOERR_DELETE;
    }
    return owner->real()->xDelete(owner->real(), name, syncDir);
}

// The real functions must get their own sqlite3_vfs, because the pAppData of ours points to a
// FaultVfs.
sqlite3_vfs* realOf(sqlite3_vfs* vfs) {
    return static_cast<FaultVfs*>(vfs->pAppData)->real();
}

int access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return realOf(vfs)->xAccess(realOf(vfs), name, flags, out);
}
int fullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return realOf(vfs)->xFullPathname(realOf(vfs), name, size, out);
}
void* dlOpen(sqlite3_vfs* vfs, const char* name) {
    return realOf(vfs)->xDlOpen(realOf(vfs), name);
}
void dlError(sqlite3_vfs* vfs, int size, char* out) {
    realOf(vfs)->xDlError(realOf(vfs), size, out);
}
void (*dlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    return realOf(vfs)->xDlSym(realOf(vfs), handle, symbol);
}
void dlClose(sqlite3_vfs* vfs, void* handle) {
    realOf(vfs)->xDlClose(realOf(vfs), handle);
}
int randomness(sqlite3_vfs* vfs, int size, char* out) {
    return realOf(vfs)->xRandomness(realOf(vfs), size, out);
}
int sleepFor(sqlite3_vfs* vfs, int microseconds) {
    return realOf(vfs)->xSleep(realOf(vfs), microseconds);
}
int currentTime(sqlite3_vfs* vfs, double* out) {
    return realOf(vfs)->xCurrentTime(realOf(vfs), out);
}
int lastError(sqlite3_vfs* vfs, int size, char* out) {
    return realOf(vfs)->xGetLastError(realOf(vfs), size, out);
}
int currentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return realOf(vfs)->xCurrentTimeInt64(realOf(vfs), out);
}

}  // namespace

FaultVfs::FaultVfs() {
    // Must run before the registration below; afterwards the default would be this layer itself
    // and its calls would never reach a real one.
    real_ = sqlite3_vfs_find(nullptr);
    if (real_ == nullptr) throw std::runtime_error("no SQLite file layer to wrap");
    // Kept in a member because vfs_.zName holds only a pointer to the characters.
    name_ = "hallpass-faults";
    // Version 2 covers the table up to xCurrentTimeInt64, the last entry filled in here.
    vfs_.iVersion = 2;
    // SQLite allocates this many bytes per open file: our struct plus whatever the real layer
    // needs behind it.
    vfs_.szOsFile = static_cast<int>(sizeof(FaultFile)) + real_->szOsFile;
    vfs_.mxPathname = real_->mxPathname;
    vfs_.zName = name_.c_str();
    vfs_.pAppData = this;
    vfs_.xOpen = openFile;
    vfs_.xDelete = deleteFile;
    vfs_.xAccess = access;
    vfs_.xFullPathname = fullPathname;
    vfs_.xDlOpen = dlOpen;
    vfs_.xDlError = dlError;
    vfs_.xDlSym = dlSym;
    vfs_.xDlClose = dlClose;
    vfs_.xRandomness = randomness;
    vfs_.xSleep = sleepFor;
    vfs_.xCurrentTime = currentTime;
    vfs_.xGetLastError = lastError;
    vfs_.xCurrentTimeInt64 = currentTimeInt64;
    if (sqlite3_vfs_register(&vfs_, 1) != SQLITE_OK)
        throw std::runtime_error("cannot register the fault layer");
}

FaultVfs::~FaultVfs() {
    // SQLite's list points at vfs_, so it has to be taken out before the members are destroyed.
    sqlite3_vfs_unregister(&vfs_);
}

}  // namespace hp::test
