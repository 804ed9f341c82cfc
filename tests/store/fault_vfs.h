// Test support: an SQLite file layer over the real one that makes chosen operations fail the way a
// full disk, a read-only file or a failing device does. While a FaultVfs lives it is SQLite's default,
// so the store under test goes through it without knowing; it must outlive every connection opened
// meanwhile.
#pragma once

#include <sqlite3.h>

#include <string>

namespace hp::test {

struct InjectedFaults {
    bool fullDisk = false;   // every write fails with SQLITE_FULL; the shared-memory index cannot grow
    bool readOnly = false;   // nothing can be opened for writing (and nothing missing can be created)
    bool readError = false;  // reads of the database file fail with an I/O error
    // Writes that still succeed before the disk fills up (-1: no limit).
    int writesBeforeFull = -1;
};

class FaultVfs {
  public:
    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    InjectedFaults faults;
    // Operations that failed because of a fault so far.
    int injected = 0;

    sqlite3_vfs* real() const { return real_; }

  private:
    sqlite3_vfs vfs_{};
    sqlite3_vfs* real_ = nullptr;
    std::string name_;
};

}  // namespace hp::test
