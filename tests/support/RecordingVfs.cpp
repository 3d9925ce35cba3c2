/*
 * Builds an SQLite VFS that forwards every call to the default VFS captured at registration and
 * reports successful creation, writes, truncation, syncs and deletion of named files to the active
 * Recorder. SQLite allocates szOsFile bytes for each open file. That block holds a File header
 * followed by the real VFS's own file struct, so the header's methods wrap the inner struct that
 * real() locates. The path and role strings live on the heap and are referenced from the header.
 * xOpen allocates them and xClose frees them.
 */
#include "support/RecordingVfs.h"

#include "support/CrashLog.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <sqlite3.h>

#include <cstring>
#include <mutex>

namespace fyear::test::crash {

namespace {

// The VFS that was default when registerRecordingVfs ran. It is null before that.
sqlite3_vfs* realVfs = nullptr;
// Static storage, because SQLite keeps the pointer passed to sqlite3_vfs_register for as long as
// the VFS stays registered.
sqlite3_vfs recordingVfs;

// Our part of an open file, the real layer's part right after it.
struct File {
    // First member, so the sqlite3_file pointer SQLite hands back casts directly to File.
    sqlite3_file base;
    const sqlite3_io_methods* methods; // ours, or null until opened
    QString* path;                     // null for a nameless temporary file
    // The label attached to every step recorded for this file; set together with path.
    QString* role;
    // True only for a journal, WAL or super-journal that this open created, until its first
    // successful sync.
    bool syncFolderAfterFirstSync;
    // The real VFS's struct starts at the first byte past this header, which is why szOsFile is
    // the sum of both sizes.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

Recorder* recorder()
{
    // Returns null when no recorder is active or it is not recording, which turns every reporting
    // path into plain forwarding.
    Recorder* r = Recorder::active();
    return r && r->recording() ? r : nullptr;
}

QString roleOf(int flags)
{
    // Flags are tested in this order and the first one set wins. A file with none of them, such as
    // a temporary database, is labelled "SQLite file".
    if (flags & SQLITE_OPEN_MAIN_DB)
        return QStringLiteral("SQLite database");
    if (flags & SQLITE_OPEN_MAIN_JOURNAL)
        return QStringLiteral("SQLite journal");
    if (flags & SQLITE_OPEN_WAL)
        return QStringLiteral("SQLite WAL");
    if (flags & SQLITE_OPEN_SUPER_JOURNAL)
        return QStringLiteral("SQLite super-journal");
    return QStringLiteral("SQLite file");
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

int xClose(sqlite3_file* f)
{
    File* file = reinterpret_cast<File*>(f);
    // A null pMethods on the real struct means the real open never succeeded, so there is nothing
    // to close and the result is SQLITE_OK.
    const int rc = file->real()->pMethods ? file->real()->pMethods->xClose(file->real()) : SQLITE_OK;
    delete file->path;
    delete file->role;
    // The pointers are cleared after deletion, so a later close finds nothing to free.
    file->path = nullptr;
    file->role = nullptr;
    return rc;
}

int xRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    File* file = reinterpret_cast<File*>(f);
    return file->real()->pMethods->xRead(file->real(), buffer, amount, offset);
}

int xWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    File* file = reinterpret_cast<File*>(f);
    // Recorded only after a successful write, and only for named files. The bytes are copied into
    // the log, for example one 4096-byte page at offset 8192.
    const int rc = file->real()->pMethods->xWrite(file->real(), buffer, amount, offset);
    if (rc == SQLITE_OK && file->path)
        if (Recorder* r = recorder())
            r->write(*file->path, offset, QByteArray(static_cast<const char*>(buffer), amount), *file->role);
    return rc;
}

int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    File* file = reinterpret_cast<File*>(f);
    // A successful cut is recorded with its new size, under the same path and role as this file's
    // writes.
    const int rc = file->real()->pMethods->xTruncate(file->real(), size);
    if (rc == SQLITE_OK && file->path)
        if (Recorder* r = recorder())
            r->truncate(*file->path, size, *file->role);
    return rc;
}

int xSync(sqlite3_file* f, int flags)
{
    File* file = reinterpret_cast<File*>(f);
    const int rc = file->real()->pMethods->xSync(file->real(), flags);
    if (rc == SQLITE_OK && file->path) {
        if (Recorder* r = recorder()) {
            r->sync(*file->path, *file->role);
            // The real layer syncs the folder of a journal it created once,
            // after that journal's first sync.
            if (file->syncFolderAfterFirstSync)
                r->syncFolder(folderOf(*file->path), *file->role);
        }
        // Cleared after any successful sync of a named file, even with no recorder active, so the
        // folder sync is reported at most once per open file.
        file->syncFolderAfterFirstSync = false;
    }
    return rc;
}

int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    File* file = reinterpret_cast<File*>(f);
    // Size queries, locks, file controls and geometry change nothing on disk, so they forward
    // unrecorded.
    return file->real()->pMethods->xFileSize(file->real(), size);
}
int xLock(sqlite3_file* f, int level)
{
    File* file = reinterpret_cast<File*>(f);
    return file->real()->pMethods->xLock(file->real(), level);
}
int xUnlock(sqlite3_file* f, int level)
{
    File* file = reinterpret_cast<File*>(f);
    return file->real()->pMethods->xUnlock(file->real(), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out)
{
    File* file = reinterpret_cast<File*>(f);
    return file->real()->pMethods->xCheckReservedLock(file->real(), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg)
{
    File* file = reinterpret_cast<File*>(f);
    return file->real()->pMethods->xFileControl(file->real(), op, arg);
}
int xSectorSize(sqlite3_file* f)
{
    File* file = reinterpret_cast<File*>(f);
    return file->real()->pMethods->xSectorSize(file->real());
}
int xDeviceCharacteristics(sqlite3_file* f)
{
    File* file = reinterpret_cast<File*>(f);
    return file->real()->pMethods->xDeviceCharacteristics(file->real());
}
// The shared-memory index of a WAL is rebuilt after a crash: nothing of it
// is recorded.
int xShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
{
    File* file = reinterpret_cast<File*>(f);
    return file->real()->pMethods->xShmMap(file->real(), page, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    File* file = reinterpret_cast<File*>(f);
    return file->real()->pMethods->xShmLock(file->real(), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f)
{
    File* file = reinterpret_cast<File*>(f);
    file->real()->pMethods->xShmBarrier(file->real());
}
int xShmUnmap(sqlite3_file* f, int deleteFlag)
{
    File* file = reinterpret_cast<File*>(f);
    return file->real()->pMethods->xShmUnmap(file->real(), deleteFlag);
}
// Memory-mapped fetches only read, so they pass straight through.
int xFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    File* file = reinterpret_cast<File*>(f);
    return file->real()->pMethods->xFetch(file->real(), offset, amount, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p)
{
    File* file = reinterpret_cast<File*>(f);
    return file->real()->pMethods->xUnfetch(file->real(), offset, p);
}

// Version 3 methods: the real layer's memory-mapped reads go through as
// they are (a write through the map is never made by the engine).
const sqlite3_io_methods methods = {3,           xClose,           xRead,      xWrite,
                                    xTruncate,   xSync,            xFileSize,  xLock,
                                    xUnlock,     xCheckReservedLock, xFileControl, xSectorSize,
                                    xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier,
                                    xShmUnmap,   xFetch,           xUnfetch};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    File* file = reinterpret_cast<File*>(f);
    // Zeroing the header leaves path and role null and the flag false. After a failed open, xClose
    // therefore has nothing to free.
    std::memset(file, 0, sizeof(File));
    // Existence is checked before the real open, so "created" below means this very open made the
    // file.
    const bool existed = name && QFileInfo::exists(QString::fromUtf8(name));
    const int rc = realVfs->xOpen(realVfs, name, file->real(), flags, outFlags);
    if (rc != SQLITE_OK) {
        // The real layer leaves pMethods null when the open failed.
        file->base.pMethods = nullptr;
        return rc;
    }
    file->base.pMethods = &methods;
    // Delete-on-close temporaries and nameless files are not tracked, so none of their writes or
    // syncs are reported.
    if (name && !(flags & SQLITE_OPEN_DELETEONCLOSE)) {
        file->path = new QString(QString::fromUtf8(name));
        file->role = new QString(roleOf(flags));
        const bool created = !existed && (flags & SQLITE_OPEN_CREATE);
        // For example, a new journal opened with SQLITE_OPEN_CREATE records a create now and a
        // folder sync after its first sync. A newly created main database records only the create.
        file->syncFolderAfterFirstSync =
            created && (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | SQLITE_OPEN_SUPER_JOURNAL));
        if (created)
            if (Recorder* r = recorder())
                r->create(*file->path, *file->role);
    }
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    // The unlink, and the folder sync when syncDir asks for one, are recorded only after the real
    // delete succeeded. The role is plain "SQLite" because no open file tells which role it had.
    const int rc = realVfs->xDelete(realVfs, name, syncDir);
    if (rc == SQLITE_OK)
        if (Recorder* r = recorder()) {
            const QString path = QString::fromUtf8(name);
            r->unlink(path, QStringLiteral("SQLite"));
            if (syncDir)
                r->syncFolder(folderOf(path), QStringLiteral("SQLite"));
        }
    return rc;
}

int xAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    // The remaining VFS calls neither create nor change files, so they forward unchanged.
    return realVfs->xAccess(realVfs, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return realVfs->xFullPathname(realVfs, name, size, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name)
{
    return realVfs->xDlOpen(realVfs, name);
}
void xDlError(sqlite3_vfs*, int size, char* out)
{
    realVfs->xDlError(realVfs, size, out);
}
void (*xDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return realVfs->xDlSym(realVfs, handle, symbol);
}
void xDlClose(sqlite3_vfs*, void* handle)
{
    realVfs->xDlClose(realVfs, handle);
}
int xRandomness(sqlite3_vfs*, int size, char* out)
{
    return realVfs->xRandomness(realVfs, size, out);
}
int xSleep(sqlite3_vfs*, int microseconds)
{
    return realVfs->xSleep(realVfs, microseconds);
}
int xCurrentTime(sqlite3_vfs*, double* out)
{
    return realVfs->xCurrentTime(realVfs, out);
}
int xGetLastError(sqlite3_vfs*, int size, char* out)
{
    // The real VFS may leave xGetLastError unset; 0 is returned then.
    return realVfs->xGetLastError ? realVfs->xGetLastError(realVfs, size, out) : 0;
}
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    return realVfs->xCurrentTimeInt64(realVfs, out);
}

} // namespace

void registerRecordingVfs()
{
    static std::once_flag once;
    // call_once makes repeated calls, including from several threads, register the layer only
    // once.
    std::call_once(once, [] {
        // Initializing first ensures the default VFS is in place for the lookup below.
        sqlite3_initialize();
        realVfs = sqlite3_vfs_find(nullptr);
        recordingVfs = {};
        // Version 2 covers every entry set below, up to xCurrentTimeInt64.
        recordingVfs.iVersion = 2;
        recordingVfs.szOsFile = int(sizeof(File)) + realVfs->szOsFile;
        recordingVfs.mxPathname = realVfs->mxPathname;
        recordingVfs.zName = "fyear-recording";
        recordingVfs.xOpen = xOpen;
        recordingVfs.xDelete = xDelete;
        recordingVfs.xAccess = xAccess;
        recordingVfs.xFullPathname = xFullPathname;
        recordingVfs.xDlOpen = xDlOpen;
        recordingVfs.xDlError = xDlError;
        recordingVfs.xDlSym = xDlSym;
        recordingVfs.xDlClose = xDlClose;
        recordingVfs.xRandomness = xRandomness;
        recordingVfs.xSleep = xSleep;
        recordingVfs.xCurrentTime = xCurrentTime;
        recordingVfs.xGetLastError = xGetLastError;
        recordingVfs.xCurrentTimeInt64 = xCurrentTimeInt64;
        // The second argument 1 makes this VFS the default for every later open that names no VFS.
        sqlite3_vfs_register(&recordingVfs, 1);
    });
}

} // namespace fyear::test::crash
