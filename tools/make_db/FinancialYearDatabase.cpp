/*
 * Writes the FinancialYear table into a SQLite file, either at a given path or at a server
 * folder's database path, and reads the table back through the embedded engine. createFile and
 * createServer both end in write. write refuses or removes an existing file, opens it through the
 * Database wrapper, creates the table from createTableStatement and inserts every row inside one
 * transaction. valuesOf turns each row into typed Values in FinancialYearTable::Columns order, and
 * bind stores them by kind, so that order and ColumnKinds must agree. generate builds consecutive
 * yearly rows for the callers to pass in.
 */
#include "make_db/FinancialYearDatabase.h"

#include "engine/EmbeddedConnection.h"
#include "engine/EmbeddedServerFolder.h"
#include "financial_year/FinancialYearTable.h"
#include "platform/Paths.h"
#include "platform/RecordSet.h"
#include "platform/RegionalSettings.h"
#include "platform/RunTimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <cstddef>

namespace fyear {

namespace {

[[noreturn]] void refuse(const QString& description)
{
    throw RunTimeError(ErrorNumber::DatabaseError, description);
}

using FinancialYearTable::ColumnKind;

// A row's value of one column, as the database maker stores it: dates as ISO
// text (NULL when invalid), flags as 0/1.
struct Value {
    // kind decides which one of number, text, date or flag bind reads; the other fields keep their
    // defaults.
    ColumnKind kind;
    qint64 number = 0;
    QString text;
    QDate date;
    bool flag = false;
};

// The row's values in the order of FinancialYearTable::Columns.
QList<Value> valuesOf(const FinancialYearRow& row)
{
    // Entry order must match FinancialYearTable::Columns, because insert binds entry i to
    // placeholder i + 1. The asserts below check the count and each kind, in debug builds only.
    const QList<Value> values = {
        {ColumnKind::SessionNumber, row.sessionId, {}, {}, false},
        {ColumnKind::Date, 0, {}, row.sdofy, false},
        {ColumnKind::Date, 0, {}, row.edofy, false},
        {ColumnKind::Date, 0, {}, row.odofy, false},
        {ColumnKind::Text, 0, row.tag, {}, false},
        {ColumnKind::Flag, 0, {}, {}, row.isActive},
        {ColumnKind::Text, 0, row.companyCode, {}, false},
        {ColumnKind::Flag, 0, {}, {}, row.isFreshCounterStart},
        {ColumnKind::Flag, 0, {}, {}, row.isDatabaseBreak}};
    Q_ASSERT(values.size() == FinancialYearTable::Columns.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        Q_ASSERT(values[i].kind == FinancialYearTable::ColumnKinds[static_cast<std::size_t>(i)]);
    return values;
}

QString insertStatement()
{
    const QStringList& columns = FinancialYearTable::Columns;
    // There is one placeholder per column; for example, columns A,B,C give INSERT INTO
    // FinancialYear (A,B,C) VALUES (?,?,?).
    return QStringLiteral("INSERT INTO FinancialYear (%1) VALUES (%2)")
        .arg(columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u','));
}

void bindText(sqlite3_stmt* statement, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes. This is needed because utf8 is destroyed on
    // return, before the statement is stepped.
    sqlite3_bind_text(statement, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void bind(sqlite3_stmt* statement, int index, const Value& value)
{
    switch (value.kind) {
    case ColumnKind::SessionNumber:
        sqlite3_bind_int64(statement, index, value.number);
        return;
    case ColumnKind::Date:
        // An invalid QDate, such as an empty date cell from the command line, is stored as SQL
        // NULL; a valid one is stored as text like 2027-04-01.
        if (value.date.isValid())
            bindText(statement, index, value.date.toString(Qt::ISODate));
        else
            sqlite3_bind_null(statement, index);
        return;
    case ColumnKind::Text:
        bindText(statement, index, value.text);
        return;
    case ColumnKind::Flag:
        sqlite3_bind_int(statement, index, value.flag ? 1 : 0);
        return;
    }
}

// Owns one SQLite connection, opened read-write and created when missing. Copying is deleted so
// that the handle is closed once.
class Database {
public:
    explicit Database(const QString& path)
    {
        // On failure the message is read from the handle before that handle is closed.
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            != SQLITE_OK) {
            const QString description = QString::fromUtf8(sqlite3_errmsg(db_));
            sqlite3_close(db_);
            db_ = nullptr;
            refuse(description);
        }
    }
    // Closing also runs when write throws between BEGIN and COMMIT, so SQLite discards the
    // uncommitted rows and leaves the created table empty.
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
        // The statement is prepared again for each row and finalized before any throw after the
        // step, so no statement outlives its row.
        sqlite3_stmt* statement = nullptr;
        const QByteArray sql = insertStatement().toUtf8();
        if (sqlite3_prepare_v2(db_, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
            refuse(QString::fromUtf8(sqlite3_errmsg(db_)));
        const QList<Value> values = valuesOf(row);
        for (int i = 0; i < values.size(); ++i)
            bind(statement, i + 1, values[i]);
        const int rc = sqlite3_step(statement);
        // The message is read before finalize, so it describes the step that ran.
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
    // An existing file is removed only when replace is set. This happens before the folder is
    // ensured and before anything is written.
    if (QFileInfo::exists(path)) {
        if (!replace)
            refuse(QStringLiteral("The file '%1' already exists.").arg(path));
        if (!QFile::remove(path))
            refuse(QStringLiteral("The file '%1' cannot be replaced.").arg(path));
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        refuse(QStringLiteral("The folder of '%1' cannot be created.").arg(path));
    Database db(path);
    db.exec(FinancialYearDatabase::createTableStatement(kind));
    db.exec(QStringLiteral("BEGIN"));
    for (const FinancialYearRow& row : rows)
        db.insert(row);
    db.exec(QStringLiteral("COMMIT"));
}

} // namespace

// Builds one definition per column from ColumnKinds; only the session-number column depends on
// kind. For example, Identity gives "INTEGER PRIMARY KEY AUTOINCREMENT" there, and Plain gives
// "INTEGER".
QString FinancialYearDatabase::createTableStatement(SessionIdKind kind)
{
    QStringList definitions;
    for (qsizetype i = 0; i < FinancialYearTable::Columns.size(); ++i) {
        QString type;
        switch (FinancialYearTable::ColumnKinds[static_cast<std::size_t>(i)]) {
        case ColumnKind::SessionNumber:
            type = kind == SessionIdKind::Identity ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                                   : QStringLiteral("INTEGER");
            break;
        case ColumnKind::Date:
            type = QStringLiteral("DATE");
            break;
        case ColumnKind::Text:
            type = QStringLiteral("TEXT");
            break;
        case ColumnKind::Flag:
            type = QStringLiteral("BOOLEAN");
            break;
        }
        definitions.append(FinancialYearTable::Columns[i] + u' ' + type);
    }
    return QStringLiteral("CREATE TABLE FinancialYear (%1)").arg(definitions.join(QStringLiteral(", ")));
}

void FinancialYearDatabase::createFile(const QString& path, const QList<FinancialYearRow>& rows,
                                       SessionIdKind kind, bool replace)
{
    // Only this path is normalized; createServer takes its path from EmbeddedServerFolder.
    write(paths::normalized(path), rows, kind, replace);
}

void FinancialYearDatabase::createServer(const QString& folder, const QString& database, const QString& userId,
                                         const QString& password, const QList<FinancialYearRow>& rows,
                                         SessionIdKind kind, bool replace)
{
    const EmbeddedServerFolder server(folder);
    // Name and login are checked before the folder is created or anything is written.
    if (!EmbeddedServerFolder::isValidDatabaseName(database))
        refuse(QStringLiteral("'%1' is no valid database name.").arg(database));
    if (!EmbeddedServerFolder::isValidLogin(userId, password))
        refuse(QStringLiteral("A login name must be non-empty without \":\", and neither part may hold a line break."));
    if (!QDir().mkpath(server.path()))
        refuse(QStringLiteral("The folder '%1' cannot be created.").arg(folder));
    write(server.databasePath(database), rows, kind, replace);
    // The login is set only after write returns, so a throw while writing leaves the logins
    // untouched.
    server.setLogin(userId, password);
}

// Worked example with count 3, nextStart 2027-04-01 and firstSessionId 1. Row 1 runs 2024-04-01 to
// 2025-03-31 with tag /24-25. Row 3 runs 2026-04-01 to 2027-03-31 and is the only active row. A
// count of 0 or below gives an empty list.
QList<FinancialYearRow> FinancialYearDatabase::generate(int count, const QDate& nextStart,
                                                        const QString& companyCode, qint64 firstSessionId)
{
    QList<FinancialYearRow> rows;
    for (int i = 0; i < count; ++i) {
        FinancialYearRow row;
        row.sessionId = firstSessionId + i;
        row.sdofy = nextStart.addYears(-(count - i));
        row.edofy = nextStart.addYears(-(count - i - 1)).addDays(-1);
        row.odofy = row.sdofy;
        row.tag = QStringLiteral("/%1-%2")
                      .arg(row.sdofy.year() % 100, 2, 10, QChar(u'0'))
                      .arg(row.edofy.year() % 100, 2, 10, QChar(u'0'));
        row.isActive = i == count - 1;
        row.companyCode = companyCode;
        rows.append(row);
    }
    return rows;
}

QList<QStringList> FinancialYearDatabase::readTable(const QString& path)
{
    // The table is read through EmbeddedConnection rather than sqlite3, so values arrive as the
    // engine renders them. Fields are taken by position, for as many columns as
    // FinancialYearTable::Columns lists.
    EmbeddedConnection connection{RegionalSettings()};
    connection.openFile(path);
    RecordSet rs = connection.openRecordSet(QStringLiteral("Select * From FinancialYear Order By SessionID"));
    QList<QStringList> rows;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList row;
        for (qsizetype c = 0; c < FinancialYearTable::Columns.size(); ++c)
            row << rs.field(static_cast<int>(c));
        rows << row;
    }
    return rows;
}

} // namespace fyear
