/*
 * Grows an existing SQLite database by adding a table of one-MiB random blobs, and leaves the
 * database's other tables alone. padServerDatabase only turns a server folder and database name
 * into the file path that padDatabase opens.
 */
#include "make_db/DatabasePadding.h"

#include "engine/EmbeddedServerFolder.h"
#include "platform/RunTimeError.h"

#include <sqlite3.h>

namespace fyear {

void padDatabase(const QString& sqliteFile, int mebibytes)
{
    if (mebibytes <= 0)
        return;
    sqlite3* db = nullptr;
    // The file is opened without SQLITE_OPEN_CREATE, so a missing file fails here instead of being
    // made empty.
    const int opened = sqlite3_open_v2(sqliteFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Random bytes, so that no layer below can store them smaller than they are.
    const QByteArray sql = QStringLiteral("CREATE TABLE IF NOT EXISTS Attachment (Id INTEGER PRIMARY KEY, Data BLOB);"
                                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                          "INSERT INTO Attachment (Data) SELECT randomblob(1048576) FROM n;")
                               .arg(mebibytes)
                               .toUtf8();
    char* message = nullptr;
    // If opening failed, its code stands as rc and nothing runs. Otherwise the recursive query
    // yields i = 1 to mebibytes, so 3 inserts three 1048576-byte blobs.
    const int rc = opened == SQLITE_OK ? sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) : opened;
    // The message comes from exec when it set one, otherwise from the handle, or from the code
    // alone when there is no handle. It is read before close frees the handle.
    QString description = message ? QString::fromUtf8(message)
                                  : QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_free(message);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw RunTimeError(ErrorNumber::DatabaseError, description);
}

void padServerDatabase(const QString& folder, const QString& database, int mebibytes)
{
    padDatabase(EmbeddedServerFolder(folder).databasePath(database), mebibytes);
}

} // namespace fyear
