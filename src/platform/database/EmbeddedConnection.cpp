/*
 * Runs Access and SQL Server statements against SQLite files. open picks a mode from the
 * connection string. Access mode opens one file. Server mode checks a login against the folder's
 * logins file, picks the database file by name and registers the object_id and columnproperty SQL
 * functions. execute and openRecordSet first let server mode handle BACKUP DATABASE itself;
 * otherwise run translates the text to SQLite's dialect, steps each statement and turns the first
 * result set's values into text through textOf. The command timeout drives both the busy wait and
 * a progress handler that interrupts statements once statementClock_ passes the limit; failures
 * surface as RunTimeError through refuse or fail.
 */
#include "platform/database/EmbeddedConnection.h"

#include "platform/Paths.h"
#include "platform/RunTimeError.h"
#include "platform/database/ConnectionString.h"
#include "platform/database/SqlDialectTranslator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <utility>

namespace fyear {

namespace {

const QString NotAllowedWhenClosed = QStringLiteral("Operation is not allowed when the object is closed.");

[[noreturn]] void refuse(const QString& description)
{
    throw RunTimeError(ErrorNumber::DatabaseError, description);
}

QString nativePath(const QString& path)
{
    return paths::normalized(path);
}

// "FinancialYear", "[FinancialYear]" or "dbo.FinancialYear" -> FinancialYear.
QString objectName(QString name)
{
    // Trims first, then keeps only the part after the last dot and strips one pair of brackets, so
    // "[dbo].[X]" gives X.
    name = name.trimmed();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name = name.mid(dot + 1);
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2);
    return name;
}

QString textArgument(sqlite3_value* value)
{
    // SQLite hands back a number argument as its text form and SQL NULL as a null pointer, which
    // becomes a null QString.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? QString::fromUtf8(text) : QString();
}

// object_id('T'): stands for the table itself, or null when there is none.
void objectIdFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    // A NULL argument gives NULL without querying the schema.
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray name = objectName(textArgument(arguments[0])).toUtf8();
    sqlite3_stmt* statement = nullptr;
    sqlite3* db = sqlite3_context_db_handle(context);
    // The match ignores case and returns the stored spelling of the name, so the result can serve
    // as the table argument of columnproperty.
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 "
                               "COLLATE NOCASE", -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_result_error(context, sqlite3_errmsg(db), -1);
        return;
    }
    sqlite3_bind_text(statement, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(statement) == SQLITE_ROW)
        sqlite3_result_text(context, reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), -1,
                            SQLITE_TRANSIENT);
    else
        sqlite3_result_null(context);
    // Reached on both the row and no-row paths; the result text was already copied through
    // SQLITE_TRANSIENT before the statement is freed.
    sqlite3_finalize(statement);
}

// ColumnProperty(id, 'C', 'IsIdentity'): 1 for a column the engine numbers
// itself (INTEGER PRIMARY KEY AUTOINCREMENT), 0 for another column, null for
// an unknown table, column or property.
void columnPropertyFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    // The first two arguments are table and column names; a NULL for either, or any property other
    // than IsIdentity (case ignored), gives NULL.
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL || sqlite3_value_type(arguments[1]) == SQLITE_NULL
        || textArgument(arguments[2]).compare(QStringLiteral("IsIdentity"), Qt::CaseInsensitive) != 0) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray table = textArgument(arguments[0]).toUtf8();
    const QByteArray column = textArgument(arguments[1]).toUtf8();
    int autoIncrement = 0;
    // An unknown table or column makes this call fail, which maps to NULL; the last output is
    // nonzero only for an AUTOINCREMENT column, so a plain INTEGER PRIMARY KEY reports 0.
    if (sqlite3_table_column_metadata(sqlite3_context_db_handle(context), "main", table.constData(),
                                      column.constData(), nullptr, nullptr, nullptr, nullptr,
                                      &autoIncrement) != SQLITE_OK) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_int(context, autoIncrement ? 1 : 0);
}

// The database file of a server folder, matched without regard to case as
// SQL Server matches database names.
QString databaseFile(const QString& folder, const QString& database)
{
    // Names holding a path separator, "..", or a colon give no file, so a name can only select a
    // file directly inside the folder.
    if (database.isEmpty() || database.contains(u'/') || database.contains(u'\\') || database.contains(u"..")
        || database.contains(u':'))
        return QString();
    // Each listed name is compared ignoring case, so database "Accounts" finds "accounts.sqlite",
    // and the file's own spelling is returned.
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.sqlite")}, QDir::Files);
    for (const QString& file : files)
        if (file.compare(database + QStringLiteral(".sqlite"), Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(file);
    return QString();
}

} // namespace

EmbeddedConnection::EmbeddedConnection(RegionalSettings regional, QString serverFolder)
    : regional_(std::move(regional)), serverFolder_(std::move(serverFolder))
{
}

EmbeddedConnection::~EmbeddedConnection()
{
    // Releases the handle; does nothing when already closed.
    close();
}

bool EmbeddedConnection::isSqliteFile(const QString& path)
{
    QFile file(nativePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Compares the first 16 bytes, including the trailing NUL, with the SQLite header; an
    // unreadable or shorter file gives false.
    return file.read(16) == QByteArray("SQLite format 3\0", 16);
}

void EmbeddedConnection::open(const QString& connectionString)
{
    const ConnectionString parsed = ConnectionString::parse(connectionString);
    // Access strings open the file the string names; SQL Server strings need the server folder
    // given at construction; any other form falls through to the refusal after the switch.
    switch (parsed.form()) {
    case ConnectionString::Form::Access:
        openFile(parsed.databaseFile());
        return;
    case ConnectionString::Form::SqlServer:
        if (serverFolder_.isEmpty())
            refuse(QStringLiteral("[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access denied."));
        openServer(serverFolder_, parsed.database(), parsed.userId(), parsed.password());
        return;
    case ConnectionString::Form::Other:
        break;
    }
    refuse(QStringLiteral("The embedded database engine takes only Access and SQL Server connection strings."));
}

void EmbeddedConnection::openFile(const QString& path)
{
    // A second open is refused with 3705 while a handle is held.
    if (db_)
        throw RunTimeError(3705, QStringLiteral("Operation is not allowed when the object is open."));
    // A missing path or a folder is refused before SQLite sees it.
    if (!QFileInfo(nativePath(path)).isFile())
        refuse(QStringLiteral("Could not find file '%1'.").arg(path));
    // Set before opening so translate uses the Access dialect and execute skips backup handling.
    serverMode_ = false;
    openHandle(nativePath(path));
}

void EmbeddedConnection::openServer(const QString& folder, const QString& database, const QString& userId,
                                    const QString& password)
{
    if (db_)
        throw RunTimeError(3705, QStringLiteral("Operation is not allowed when the object is open."));
    if (!QFileInfo(nativePath(folder)).isDir())
        refuse(QStringLiteral("[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access denied."));
    const QString dir = nativePath(folder);
    bool loggedIn = false;
    QFile logins(QDir(dir).filePath(QStringLiteral("logins")));
    // A missing or unreadable logins file leaves loggedIn false, so every login fails.
    if (logins.open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromUtf8(logins.readAll()).split(u'\n');
        // Lines split on LF with a trailing CR dropped, so CRLF files work; "sa:secret" matches
        // user "SA" with password "secret", the user name ignoring case and the password compared
        // exactly.
        for (QString line : lines) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            const qsizetype colon = line.indexOf(u':');
            // Skips lines without a colon or with an empty name; the password is everything after
            // the first colon, so it may itself hold colons.
            if (colon <= 0)
                continue;
            if (line.left(colon).compare(userId, Qt::CaseInsensitive) == 0 && line.mid(colon + 1) == password) {
                loggedIn = true;
                break;
            }
        }
    }
    if (!loggedIn)
        refuse(QStringLiteral("Login failed for user '%1'.").arg(userId));
    // The login is checked before the database name, so only a valid login learns whether a
    // database exists.
    const QString file = databaseFile(dir, database);
    if (file.isEmpty())
        refuse(QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.").arg(database));
    serverMode_ = true;
    folder_ = dir;
    openHandle(file);
    // database_ keeps the file's own spelling without ".sqlite"; backupStatement compares
    // requested names with it.
    database_ = QFileInfo(file).completeBaseName();
    // These functions exist only on server-mode handles, where SQL Server statements may call
    // object_id and columnproperty.
    sqlite3_create_function_v2(db_, "object_id", 1, SQLITE_UTF8, nullptr, objectIdFunction, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db_, "columnproperty", 3, SQLITE_UTF8, nullptr, columnPropertyFunction, nullptr,
                               nullptr, nullptr);
}

void EmbeddedConnection::openHandle(const QString& path)
{
    // READWRITE without CREATE: a missing file fails here instead of becoming an empty database.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open may still leave a handle; its message is preferred, else the generic text
        // for the code.
        const QString description = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db_);
        db_ = nullptr;
        refuse(description);
    }
    // A file that is no database fails only when first read.
    if (sqlite3_exec(db_, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString description = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_close(db_);
        db_ = nullptr;
        refuse(description);
    }
    // Busy timeout and progress handler belong to the handle, so each new handle gets them here.
    applyTimeouts();
}

void EmbeddedConnection::close()
{
    if (!db_)
        return;
    // close_v2 lets SQLite finish closing once any outstanding statements are finalized;
    // serverMode_ is left for the next open to set.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    folder_.clear();
    database_.clear();
}

int EmbeddedConnection::state() const
{
    return db_ ? StateOpen : StateClosed;
}

void EmbeddedConnection::setConnectionTimeout(int)
{
    // Opening a local file does not wait on anything.
}

void EmbeddedConnection::setCommandTimeout(int seconds)
{
    // Negative values clamp to 0, meaning no limit: an unbounded busy wait and a progress handler
    // that never interrupts.
    commandTimeout_ = seconds < 0 ? 0 : seconds;
    applyTimeouts();
}

void EmbeddedConnection::setCursorLocation(int)
{
}

int EmbeddedConnection::progress(void* connection)
{
    const auto* self = static_cast<const EmbeddedConnection*>(connection);
    // SQLite calls this every 1000 virtual machine steps; a nonzero return interrupts the
    // statement with SQLITE_INTERRUPT. With 30 seconds, the first check after 30000 ms on
    // statementClock_ stops it; an invalid clock never interrupts.
    return self->commandTimeout_ > 0 && self->statementClock_.isValid()
                   && self->statementClock_.elapsed() > qint64(self->commandTimeout_) * 1000
               ? 1
               : 0;
}

void EmbeddedConnection::applyTimeouts()
{
    if (!db_)
        return;
    // Another program holding the file locked is waited for as long as a
    // statement may take.
    sqlite3_busy_timeout(db_, commandTimeout_ == 0 ? INT_MAX : commandTimeout_ * 1000);
    // this is passed as the handler's argument, so it reads this connection's timeout and clock;
    // registering again replaces the earlier handler, so later timeout changes take effect.
    sqlite3_progress_handler(db_, 1000, &EmbeddedConnection::progress, this);
}

void EmbeddedConnection::requireOpen() const
{
    if (!db_)
        throw RunTimeError(ErrorNumber::OperationNotAllowed, NotAllowedWhenClosed);
}

void EmbeddedConnection::fail(const QString& description) const
{
    // A given description wins; otherwise an interrupted statement reads as a timeout, matching
    // run's wording, and anything else takes SQLite's last message.
    if (!description.isEmpty())
        refuse(description);
    if (sqlite3_errcode(db_) == SQLITE_INTERRUPT)
        refuse(QStringLiteral("Query timeout expired"));
    refuse(QString::fromUtf8(sqlite3_errmsg(db_)));
}

QString EmbeddedConnection::translate(const QString& sql) const
{
    sqlite3* db = db_;
    const SqlDialectTranslator translator(
        serverMode_ ? SqlDialectTranslator::Dialect::SqlServer : SqlDialectTranslator::Dialect::Access,
        [db](const QString& table) {
            QList<QPair<QString, QString>> columns;
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info(?1)", -1, &statement, nullptr)
                != SQLITE_OK)
                return columns;
            const QByteArray name = table.toUtf8();
            sqlite3_bind_text(statement, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(statement) == SQLITE_ROW)
                columns.append({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))),
                                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)))});
            sqlite3_finalize(statement);
            return columns;
        });
    return translator.translate(sql);
}

void EmbeddedConnection::run(const QString& sql, RecordSet* result)
{
    // The clock runs only while this statement does, whichever way it ends;
    // a clock left over would cut short the column lookup of the translation
    // or whatever runs next.
    statementClock_.invalidate();
    const auto stopClock = qScopeGuard([this] { statementClock_.invalidate(); });
    const QByteArray text = translate(sql).toUtf8();
    const char* next = text.constData();
    const char* end = next + text.size();
    bool captured = false;
    // Started once for the whole text, so the timeout bounds all its statements together, not each
    // one.
    statementClock_.start();
    while (next < end) {
        sqlite3_stmt* statement = nullptr;
        const char* tail = nullptr;
        // Prepares one statement at a time and moves on to tail, so "DELETE ...; SELECT ..." runs
        // both in order; a prepare error throws, leaving earlier statements' effects in place.
        if (sqlite3_prepare_v2(db_, next, static_cast<int>(end - next), &statement, &tail) != SQLITE_OK)
            fail();
        next = tail;
        if (!statement)
            continue; // blanks or a comment
        // An unbound parameter would silently read as null; the databases
        // this engine stands in for refuse such a statement.
        if (sqlite3_bind_parameter_count(statement) > 0) {
            // Names the first parameter, such as "@Year", or "?" when unnamed, in each dialect's
            // wording; the statement is finalized before fail throws.
            const char* name = sqlite3_bind_parameter_name(statement, 1);
            const QString parameter = name ? QString::fromUtf8(name) : QStringLiteral("?");
            sqlite3_finalize(statement);
            fail(serverMode_ ? QStringLiteral("Must declare the scalar variable \"%1\".").arg(parameter)
                             : QStringLiteral("No value given for one or more required parameters."));
        }
        const int columnCount = sqlite3_column_count(statement);
        // Only the first statement that returns columns is captured; later SELECTs still step but
        // their rows are dropped, and statements without columns just run.
        const bool capture = result && !captured && columnCount > 0;
        QStringList columns;
        QList<QStringList> rows;
        if (capture)
            for (int i = 0; i < columnCount; ++i)
                columns.append(QString::fromUtf8(sqlite3_column_name(statement, i)));
        int rc;
        // Every statement is stepped to the end even when not captured, so its side effects
        // complete.
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            if (!capture)
                continue;
            QStringList row;
            row.reserve(columnCount);
            for (int i = 0; i < columnCount; ++i)
                row.append(textOf(statement, i));
            rows.append(row);
        }
        // An interrupt while stepping becomes "Query timeout expired"; the message is read before
        // the statement is finalized.
        if (rc != SQLITE_DONE) {
            const QString description = rc == SQLITE_INTERRUPT ? QStringLiteral("Query timeout expired")
                                                               : QString::fromUtf8(sqlite3_errmsg(db_));
            sqlite3_finalize(statement);
            fail(description);
        }
        sqlite3_finalize(statement);
        // result is assigned only after the statement finished without error, so a failure leaves
        // it as it was.
        if (capture) {
            *result = RecordSet(columns, rows);
            captured = true;
        }
    }
}

QString EmbeddedConnection::textOf(sqlite3_stmt* statement, int column) const
{
    const int type = sqlite3_column_type(statement, column);
    // NULL gives a null QString whatever the declared type.
    if (type == SQLITE_NULL)
        return QString();
    const char* declared = sqlite3_column_decltype(statement, column);
    // The declared column type, not the stored value, decides Boolean and Date handling; an
    // expression column without a declared type is classified from an empty string.
    const auto kind = SqlDialectTranslator::kindOf(declared ? QString::fromUtf8(declared) : QString());
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
    if (kind == SqlDialectTranslator::ColumnKind::Boolean) {
        // Any nonzero number reads True, so 1 and -1 give True and 0 gives False; text "TRUE" or
        // "false" is normalized, other text passes through unchanged.
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return sqlite3_column_double(statement, column) != 0 ? QStringLiteral("True") : QStringLiteral("False");
        if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("True");
        if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("False");
        return text;
    }
    if (kind == SqlDialectTranslator::ColumnKind::Date && type == SQLITE_TEXT) {
        // Accepts "2024-04-01", "2024-04-01 13:05" or "2024-04-01T13:05:07.250"; fractional
        // seconds are dropped.
        static const QRegularExpression iso(QStringLiteral(
            "^(\\d{4}-\\d{2}-\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?$"));
        const QRegularExpressionMatch m = iso.match(text.trimmed());
        if (m.hasMatch()) {
            const QDate date = QDate::fromString(m.captured(1), Qt::ISODate);
            // Without a time the value is midnight; with hours and minutes only, the seconds
            // capture is empty and toInt gives 0.
            const QTime time = m.captured(2).isEmpty()
                                   ? QTime(0, 0)
                                   : QTime(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
            // An impossible date such as "2024-02-30" fails isValid, so the stored text comes back
            // unchanged.
            if (date.isValid() && time.isValid())
                return regional_.formatDateTime(QDateTime(date, time));
        }
        return text;
    }
    if (type == SQLITE_INTEGER)
        return QString::number(sqlite3_column_int64(statement, column));
    if (type == SQLITE_FLOAT) {
        const double number = sqlite3_column_double(statement, column);
        // Whole doubles below 1e15 print without a fraction, so 3.0 gives "3"; others use 15
        // significant digits, so 2.5 gives "2.5" and 1e15 gives "1e+15".
        if (std::isfinite(number) && std::floor(number) == number && std::fabs(number) < 1e15)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', 15);
    }
    return text;
}

bool EmbeddedConnection::backupStatement(const QString& sql)
{
    static const QRegularExpression backup(
        QStringLiteral("^\\s*backup\\s+database\\s+(\\[(?:[^\\]]|\\]\\])*\\]|[^\\s\\[]+)\\s+to\\s+disk\\s*=\\s*"
                       "(?:N)?'((?:[^']|'')*)'\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = backup.match(sql);
    if (!m.hasMatch())
        return false;
    QString name = m.captured(1);
    if (name.startsWith(u'['))
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("]]"), QStringLiteral("]"));
    QString path = m.captured(2);
    path.replace(QStringLiteral("''"), QStringLiteral("'"));
    const QString terminating = QStringLiteral("\nBACKUP DATABASE is terminating abnormally.");

    const QString target = nativePath(path);
    const QFileInfo targetInfo(target);
    // The target's folder must exist and the target must not be a folder; the wording follows SQL
    // Server's.
    if (path.trimmed().isEmpty() || !targetInfo.absoluteDir().exists() || targetInfo.isDir())
        refuse(QStringLiteral("Cannot open backup device '%1'. Operating system error 3(The system cannot find "
                              "the path specified.).")
                   .arg(path)
               + terminating);

    sqlite3* source = db_;
    sqlite3* other = nullptr;
    // Backing up the open database uses the live handle; another name in the same server folder is
    // opened read-only for the copy and closed afterwards.
    if (name.compare(database_, Qt::CaseInsensitive) != 0) {
        const QString file = databaseFile(folder_, name);
        if (file.isEmpty())
            refuse(QStringLiteral("Database '%1' does not exist. Make sure that the name is entered correctly.")
                       .arg(name)
                   + terminating);
        if (sqlite3_open_v2(file.toUtf8().constData(), &other, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            const QString description = QString::fromUtf8(sqlite3_errmsg(other));
            sqlite3_close(other);
            refuse(description + terminating);
        }
        source = other;
    }

    // Written beside the target and then moved over it, so that a failed
    // backup never leaves a half-written file under the target's name.
    const QString partial = target + QStringLiteral(".partial");
    // Any existing ".partial" file is removed so the copy starts into an empty file.
    QFile::remove(partial);
    sqlite3* destination = nullptr;
    QString failure;
    if (sqlite3_open_v2(partial.toUtf8().constData(), &destination,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        failure = QString::fromUtf8(sqlite3_errmsg(destination));
    } else if (sqlite3_backup* copy = sqlite3_backup_init(destination, "main", source, "main")) {
        int rc;
        // A page count of -1 copies every page in one step; while the source is busy or locked it
        // retries every 50 ms with no limit.
        while ((rc = sqlite3_backup_step(copy, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(50);
        sqlite3_backup_finish(copy);
        // Any result other than SQLITE_DONE counts as failure, checked after the backup is
        // finished.
        if (rc != SQLITE_DONE)
            failure = QString::fromUtf8(sqlite3_errstr(rc));
    } else {
        failure = QString::fromUtf8(sqlite3_errmsg(destination));
    }
    sqlite3_close(destination);
    if (other)
        sqlite3_close(other);
    if (failure.isEmpty()) {
        // The old target is removed only once the copy succeeded, because QFile::rename does not
        // overwrite an existing file.
        QFile::remove(target);
        if (!QFile::rename(partial, target))
            failure = QStringLiteral("Cannot open backup device '%1'. Operating system error 5(Access is denied.).")
                          .arg(path);
    }
    if (!failure.isEmpty()) {
        QFile::remove(partial);
        refuse(failure + terminating);
    }
    // True tells callers the statement was handled and must not also run as SQL.
    return true;
}

void EmbeddedConnection::execute(const QString& sql)
{
    requireOpen();
    // Only server mode intercepts; when the text is no backup statement the regex fails and run
    // handles it.
    if (serverMode_ && backupStatement(sql))
        return;
    run(sql, nullptr);
}

RecordSet EmbeddedConnection::openRecordSet(const QString& sql, CursorType)
{
    requireOpen();
    RecordSet result;
    // A handled backup yields an empty RecordSet.
    if (serverMode_ && backupStatement(sql))
        return result;
    run(sql, &result);
    return result;
}

void EmbeddedConnection::beginTransaction()
{
    requireOpen();
    // IMMEDIATE takes the write lock at once, waiting up to the busy timeout, so later writes in
    // the transaction do not meet another writer's lock.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
}

void EmbeddedConnection::commit()
{
    requireOpen();
    // Errors from COMMIT or ROLLBACK, such as no active transaction, go through fail with SQLite's
    // message.
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
}

void EmbeddedConnection::rollback()
{
    requireOpen();
    if (sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
}

} // namespace fyear
