/*
 * Builds FinancialYear databases as SQLite files that the embedded engine reads. write refuses or
 * removes an existing file, creates its folder, creates the table and inserts every row inside one
 * transaction through the local Database wrapper, which owns the handle and turns SQLite errors
 * into RunTimeError. createFile writes one file; createServer validates the database name and
 * login, writes the database into the server folder and only then records the login. generate
 * builds consecutive yearly rows that end the day before a given start date.
 */
#include "platform/database/FinancialYearDatabase.h"

#include "platform/Paths.h"
#include "platform/RunTimeError.h"
#include "platform/database/EmbeddedServerFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

namespace fyear {

namespace {

[[noreturn]] void refuse(const QString& description)
{
    throw RunTimeError(ErrorNumber::DatabaseError, description);
}

class Database {
public:
    explicit Database(const QString& path)
    {
        // Unlike the engine's own opening, this creates the file when missing; on failure the
        // handle is closed and its message thrown.
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            != SQLITE_OK) {
            const QString description = QString::fromUtf8(sqlite3_errmsg(db_));
            sqlite3_close(db_);
            db_ = nullptr;
            refuse(description);
        }
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void exec(const QString& sql)
    {
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            refuse(QString::fromUtf8(sqlite3_errmsg(db_)));
    }

    void insert(const FinancialYearRow& row)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_,
                               "INSERT INTO FinancialYear (SessionID,SDOFY,EDOFY,ODOFY,Tag,IsActive,CompanyCode,"
                               "IsFreshCounterStart,IsDatabaseBreak) VALUES (?,?,?,?,?,?,?,?,?)",
                               -1, &statement, nullptr)
            != SQLITE_OK)
            refuse(QString::fromUtf8(sqlite3_errmsg(db_)));
        sqlite3_bind_int64(statement, 1, row.sessionId);
        // Dates go in as ISO text such as "2024-04-01" and invalid dates as NULL, the form the
        // engine reads back for Date columns; flags go in as 0 or 1.
        const QDate dates[] = {row.sdofy, row.edofy, row.odofy};
        for (int i = 0; i < 3; ++i) {
            if (dates[i].isValid()) {
                const QByteArray text = dates[i].toString(Qt::ISODate).toUtf8();
                sqlite3_bind_text(statement, 2 + i, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_null(statement, 2 + i);
            }
        }
        const QByteArray tag = row.tag.toUtf8();
        const QByteArray company = row.companyCode.toUtf8();
        sqlite3_bind_text(statement, 5, tag.constData(), static_cast<int>(tag.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(statement, 6, row.isActive ? 1 : 0);
        sqlite3_bind_text(statement, 7, company.constData(), static_cast<int>(company.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(statement, 8, row.isFreshCounterStart ? 1 : 0);
        sqlite3_bind_int(statement, 9, row.isDatabaseBreak ? 1 : 0);
        const int rc = sqlite3_step(statement);
        // Read before finalizing so the step's own error is the one reported.
        const QString description = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE)
            refuse(description);
    }

private:
    sqlite3* db_ = nullptr;
};

void write(const QString& path, const QList<FinancialYearRow>& rows, FinancialYearDatabase::SessionIdKind kind,
           bool replace)
{
    // Without replace an existing file is refused; with it the file is removed first, so the new
    // table starts empty.
    if (QFileInfo::exists(path)) {
        if (!replace)
            refuse(QStringLiteral("The file '%1' already exists.").arg(path));
        if (!QFile::remove(path))
            refuse(QStringLiteral("The file '%1' cannot be replaced.").arg(path));
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        refuse(QStringLiteral("The folder of '%1' cannot be created.").arg(path));
    Database db(path);
    db.exec(FinancialYearDatabase::createTableStatement(kind));
    // All inserts share one transaction; an insert that throws leaves it uncommitted when the
    // handle closes.
    db.exec(QStringLiteral("BEGIN"));
    for (const FinancialYearRow& row : rows)
        db.insert(row);
    db.exec(QStringLiteral("COMMIT"));
}

} // namespace

QString FinancialYearDatabase::createTableStatement(SessionIdKind kind)
{
    // Identity makes SessionID an INTEGER PRIMARY KEY AUTOINCREMENT column, which the engine's
    // columnproperty reports as identity; otherwise it is a plain INTEGER. The DATE and BOOLEAN
    // declared types let the engine format those columns.
    return QStringLiteral("CREATE TABLE FinancialYear (SessionID %1, SDOFY DATE, EDOFY DATE, ODOFY DATE, "
                          "Tag TEXT, IsActive BOOLEAN, CompanyCode TEXT, IsFreshCounterStart BOOLEAN, "
                          "IsDatabaseBreak BOOLEAN)")
        .arg(kind == SessionIdKind::Identity ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                             : QStringLiteral("INTEGER"));
}

void FinancialYearDatabase::createFile(const QString& path, const QList<FinancialYearRow>& rows,
                                       SessionIdKind kind, bool replace)
{
    write(paths::normalized(path), rows, kind, replace);
}

void FinancialYearDatabase::createServer(const QString& folder, const QString& database, const QString& userId,
                                         const QString& password, const QList<FinancialYearRow>& rows,
                                         SessionIdKind kind, bool replace)
{
    // Name and login are checked before anything is created.
    const EmbeddedServerFolder server(folder);
    if (!EmbeddedServerFolder::isValidDatabaseName(database))
        refuse(QStringLiteral("'%1' is no valid database name.").arg(database));
    if (!EmbeddedServerFolder::isValidLogin(userId, password))
        refuse(QStringLiteral("A login name must be non-empty without \":\", and neither part may hold a line break."));
    if (!QDir().mkpath(server.path()))
        refuse(QStringLiteral("The folder '%1' cannot be created.").arg(folder));
    write(server.databasePath(database), rows, kind, replace);
    // Runs only after write returned, so a failed write records no login.
    server.setLogin(userId, password);
}

QList<FinancialYearRow> FinancialYearDatabase::generate(int count, const QDate& nextStart,
                                                        const QString& companyCode, qint64 firstSessionId)
{
    QList<FinancialYearRow> rows;
    for (int i = 0; i < count; ++i) {
        FinancialYearRow row;
        row.sessionId = firstSessionId + i;
        // With count 3 and nextStart 2024-04-01, rows start 2021-04-01, 2022-04-01 and 2023-04-01,
        // end 2022-03-31, 2023-03-31 and 2024-03-31, and are tagged "/21-22", "/22-23" and
        // "/23-24".
        row.sdofy = nextStart.addYears(-(count - i));
        row.edofy = nextStart.addYears(-(count - i - 1)).addDays(-1);
        row.odofy = row.sdofy;
        row.tag = QStringLiteral("/%1-%2")
                      .arg(row.sdofy.year() % 100, 2, 10, QChar(u'0'))
                      .arg(row.edofy.year() % 100, 2, 10, QChar(u'0'));
        // Only the latest year is active; a count of 0 or less gives an empty list.
        row.isActive = i == count - 1;
        row.companyCode = companyCode;
        rows.append(row);
    }
    return rows;
}

} // namespace fyear
