#pragma once

#include "engine/EngineClock.h"
#include "engine/LockWait.h"
#include "platform/Connection.h"

#include <QString>

#include <optional>

struct sqlite3;

namespace fyear {

// An embedded database file under the engine's exclusive lock (see
// LockedDatabaseFile). The lock is the database file's own: the handle holds
// it in exclusive locking mode from the moment it is taken until it is
// closed, so every other connection waits for it, and one that keeps the
// database open in write-ahead mode (which holds a shared lock on the file
// for as long as it is open) keeps it from being taken at all.
class EmbeddedLockedFile : public LockedDatabaseFile {
public:
    // Opens file (a link at it: the file it names) and takes the lock,
    // trying again for up to waitMs while another connection holds it.
    // Throws ErrorNumber::DatabaseInUse when it is still held then,
    // DatabaseError when file is no database this engine opens.
    EmbeddedLockedFile(const QString& file, qint64 waitMs, EngineClock& clock = EngineClock::steady());
    ~EmbeddedLockedFile() override;
    EmbeddedLockedFile(const EmbeddedLockedFile&) = delete;
    EmbeddedLockedFile& operator=(const EmbeddedLockedFile&) = delete;

    void copyInto(FileSystem& files, HeldFile& file) override;
    void replaceWith(const QString& source) override;

    // The engine's own check of every page of a database file, opened read
    // only as a file that cannot change: nothing read beside it, nothing
    // written. Nothing when it is sound; else what is wrong.
    static std::optional<QString> check(const QString& file);
    // The name under which the engine opens path read only as a file that
    // cannot change (an "immutable" URI).
    static QString immutableUri(const QString& path);

private:
    [[noreturn]] void fail(const QString& what) const;

    QString file_;
    LockWait lockWait_;
    sqlite3* db_ = nullptr;
};

} // namespace fyear
