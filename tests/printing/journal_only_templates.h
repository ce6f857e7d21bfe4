#pragma once
// For a test's second program: the database files as on a file system that gives templates (.vqx)
// no shared memory. A template then cannot keep a write-ahead log and commits through its rollback
// journal, while every other file (Record.mdb) can keep a log. The test hears when a template is
// taken for writing and when its journal goes, which is the moment its transaction commits, and
// may kill the program there.
//
// It is SQLite's own file system wrapped: every call goes through to it, except that a template's
// open file offers no shared memory.
#include <sqlite3.h>

#include <cstring>
#include <functional>

namespace rz::test {

enum class TemplateFileEvent {
    WriteLocked,  // a transaction took a template for writing
    JournalGoing, // its journal is about to be deleted: the transaction commits now
    JournalGone,  // deleted: the transaction has committed
};

namespace journal_only_templates {

// What the test hears, on whichever thread SQLite runs the call. Set before any file is opened.
inline std::function<void(TemplateFileEvent)> &listener()
{
    static std::function<void(TemplateFileEvent)> heard;
    return heard;
}

inline sqlite3_vfs *&wrapped()
{
    static sqlite3_vfs *vfs = nullptr;
    return vfs;
}

inline bool endsWith(const char *name, const char *end)
{
    const size_t n = name ? std::strlen(name) : 0;
    const size_t e = std::strlen(end);
    return n >= e && std::strcmp(name + n - e, end) == 0;
}

inline void tell(TemplateFileEvent e)
{
    if (listener())
        listener()(e);
}

// Our open file, with SQLite's own right behind it.
struct File {
    sqlite3_file base;
    bool isTemplate;
};

inline sqlite3_file *inner(sqlite3_file *f)
{
    return reinterpret_cast<sqlite3_file *>(reinterpret_cast<File *>(f) + 1);
}
inline const sqlite3_io_methods *io(sqlite3_file *f) { return inner(f)->pMethods; }

inline int closeFile(sqlite3_file *f) { return io(f)->xClose(inner(f)); }
inline int readFile(sqlite3_file *f, void *b, int n, sqlite3_int64 o) { return io(f)->xRead(inner(f), b, n, o); }
inline int writeFile(sqlite3_file *f, const void *b, int n, sqlite3_int64 o)
{
    return io(f)->xWrite(inner(f), b, n, o);
}
inline int truncateFile(sqlite3_file *f, sqlite3_int64 size) { return io(f)->xTruncate(inner(f), size); }
inline int syncFile(sqlite3_file *f, int flags) { return io(f)->xSync(inner(f), flags); }
inline int fileSize(sqlite3_file *f, sqlite3_int64 *size) { return io(f)->xFileSize(inner(f), size); }
inline int lockFile(sqlite3_file *f, int level)
{
    const int rc = io(f)->xLock(inner(f), level);
    if (rc == SQLITE_OK && level == SQLITE_LOCK_RESERVED && reinterpret_cast<File *>(f)->isTemplate)
        tell(TemplateFileEvent::WriteLocked);
    return rc;
}
inline int unlockFile(sqlite3_file *f, int level) { return io(f)->xUnlock(inner(f), level); }
inline int checkReserved(sqlite3_file *f, int *out) { return io(f)->xCheckReservedLock(inner(f), out); }
inline int fileControl(sqlite3_file *f, int op, void *arg) { return io(f)->xFileControl(inner(f), op, arg); }
inline int sectorSize(sqlite3_file *f) { return io(f)->xSectorSize(inner(f)); }
inline int deviceCharacteristics(sqlite3_file *f) { return io(f)->xDeviceCharacteristics(inner(f)); }
inline int shmMap(sqlite3_file *f, int page, int size, int extend, void volatile **p)
{
    return io(f)->xShmMap(inner(f), page, size, extend, p);
}
inline int shmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return io(f)->xShmLock(inner(f), offset, n, flags);
}
inline void shmBarrier(sqlite3_file *f) { io(f)->xShmBarrier(inner(f)); }
inline int shmUnmap(sqlite3_file *f, int deleteFlag) { return io(f)->xShmUnmap(inner(f), deleteFlag); }

// SQLite's own calls, shared memory included from `version` 2 (no memory mapping).
inline sqlite3_io_methods methodsOfVersion(int version)
{
    const bool shared = version >= 2;
    return {.iVersion = version,
            .xClose = closeFile,
            .xRead = readFile,
            .xWrite = writeFile,
            .xTruncate = truncateFile,
            .xSync = syncFile,
            .xFileSize = fileSize,
            .xLock = lockFile,
            .xUnlock = unlockFile,
            .xCheckReservedLock = checkReserved,
            .xFileControl = fileControl,
            .xSectorSize = sectorSize,
            .xDeviceCharacteristics = deviceCharacteristics,
            .xShmMap = shared ? shmMap : nullptr,
            .xShmLock = shared ? shmLock : nullptr,
            .xShmBarrier = shared ? shmBarrier : nullptr,
            .xShmUnmap = shared ? shmUnmap : nullptr,
            .xFetch = nullptr,
            .xUnfetch = nullptr};
}

// Every other file.
inline const sqlite3_io_methods *withSharedMemory()
{
    static const sqlite3_io_methods methods = methodsOfVersion(2);
    return &methods;
}

// A template: no shared memory, so no write-ahead log.
inline const sqlite3_io_methods *withoutSharedMemory()
{
    static const sqlite3_io_methods methods = methodsOfVersion(1);
    return &methods;
}

inline int openFile(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags)
{
    File *ours = reinterpret_cast<File *>(f);
    ours->base.pMethods = nullptr;
    ours->isTemplate = (flags & SQLITE_OPEN_MAIN_DB) && endsWith(name, ".vqx");
    const int rc = wrapped()->xOpen(wrapped(), name, inner(f), flags, outFlags);
    if (rc == SQLITE_OK && inner(f)->pMethods)
        ours->base.pMethods = ours->isTemplate ? withoutSharedMemory() : withSharedMemory();
    return rc;
}

inline int deleteFile(sqlite3_vfs *, const char *name, int syncDir)
{
    const bool templateJournal = endsWith(name, ".vqx-journal");
    if (templateJournal)
        tell(TemplateFileEvent::JournalGoing);
    const int rc = wrapped()->xDelete(wrapped(), name, syncDir);
    if (templateJournal && rc == SQLITE_OK)
        tell(TemplateFileEvent::JournalGone);
    return rc;
}

} // namespace journal_only_templates

// Makes the wrapped file system the one every connection opened from now on uses, and `heard` the
// listener of the templates' events.
inline void UseJournalOnlyTemplates(std::function<void(TemplateFileEvent)> heard)
{
    namespace j = journal_only_templates;
    j::listener() = std::move(heard);
    static sqlite3_vfs vfs;
    if (j::wrapped())
        return;
    j::wrapped() = sqlite3_vfs_find(nullptr);
    sqlite3_vfs *w = j::wrapped();
    vfs.iVersion = 2;
    vfs.szOsFile = static_cast<int>(sizeof(j::File)) + w->szOsFile;
    vfs.mxPathname = w->mxPathname;
    vfs.zName = "rz-journal-only-templates";
    vfs.xOpen = j::openFile;
    vfs.xDelete = j::deleteFile;
    vfs.xAccess = [](sqlite3_vfs *, const char *name, int flags, int *out) {
        return j::wrapped()->xAccess(j::wrapped(), name, flags, out);
    };
    vfs.xFullPathname = [](sqlite3_vfs *, const char *name, int n, char *out) {
        return j::wrapped()->xFullPathname(j::wrapped(), name, n, out);
    };
    vfs.xDlOpen = [](sqlite3_vfs *, const char *name) { return j::wrapped()->xDlOpen(j::wrapped(), name); };
    vfs.xDlError = [](sqlite3_vfs *, int n, char *out) { j::wrapped()->xDlError(j::wrapped(), n, out); };
    vfs.xDlSym = [](sqlite3_vfs *, void *handle, const char *symbol) -> void (*)(void) {
        return j::wrapped()->xDlSym(j::wrapped(), handle, symbol);
    };
    vfs.xDlClose = [](sqlite3_vfs *, void *handle) { j::wrapped()->xDlClose(j::wrapped(), handle); };
    vfs.xRandomness = [](sqlite3_vfs *, int n, char *out) { return j::wrapped()->xRandomness(j::wrapped(), n, out); };
    vfs.xSleep = [](sqlite3_vfs *, int us) { return j::wrapped()->xSleep(j::wrapped(), us); };
    vfs.xCurrentTime = [](sqlite3_vfs *, double *out) { return j::wrapped()->xCurrentTime(j::wrapped(), out); };
    vfs.xGetLastError = [](sqlite3_vfs *, int n, char *out) {
        return j::wrapped()->xGetLastError(j::wrapped(), n, out);
    };
    vfs.xCurrentTimeInt64 = [](sqlite3_vfs *, sqlite3_int64 *out) {
        return j::wrapped()->xCurrentTimeInt64(j::wrapped(), out);
    };
    sqlite3_vfs_register(&vfs, 1);
}

} // namespace rz::test
