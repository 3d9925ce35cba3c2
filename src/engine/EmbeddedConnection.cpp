#include "engine/EmbeddedConnection.h"

#include "engine/EmbeddedBackup.h"
#include "engine/EmbeddedLock.h"
#include "engine/EmbeddedServerFolder.h"
#include "engine/SqlDialectTranslator.h"
#include "engine/SqliteStatement.h"
#include "platform/FileText.h"
#include "platform/Paths.h"
#include "platform/RunTimeError.h"
#include "platform/database/ConnectionString.h"
#include "platform/database/DatabaseEngines.h"
#include "platform/database/ValueText.h"
#include "platform/local/LocalFileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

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
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? QString::fromUtf8(text) : QString();
}

// object_id('T'): stands for the table itself, or null when there is none.
void objectIdFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3* db = sqlite3_context_db_handle(context);
    SqliteStatement statement;
    if (statement.prepare(db, "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 "
                              "COLLATE NOCASE")
        != SQLITE_OK) {
        sqlite3_result_error(context, sqlite3_errmsg(db), -1);
        return;
    }
    statement.bindText(1, objectName(textArgument(arguments[0])));
    if (statement.step() == SQLITE_ROW)
        sqlite3_result_text(context, reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)), -1,
                            SQLITE_TRANSIENT);
    else
        sqlite3_result_null(context);
}

// ColumnProperty(id, 'C', 'IsIdentity'): 1 for a column the engine numbers
// itself (INTEGER PRIMARY KEY AUTOINCREMENT), 0 for another column, null for
// an unknown table, column or property.
void columnPropertyFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL || sqlite3_value_type(arguments[1]) == SQLITE_NULL
        || textArgument(arguments[2]).compare(QStringLiteral("IsIdentity"), Qt::CaseInsensitive) != 0) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray table = textArgument(arguments[0]).toUtf8();
    const QByteArray column = textArgument(arguments[1]).toUtf8();
    int autoIncrement = 0;
    if (sqlite3_table_column_metadata(sqlite3_context_db_handle(context), "main", table.constData(),
                                      column.constData(), nullptr, nullptr, nullptr, nullptr,
                                      &autoIncrement) != SQLITE_OK) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_int(context, autoIncrement ? 1 : 0);
}

// How long a backup of an Access-style file waits for a writer that holds
// the whole database (a rollback-journal commit under way); a writer waits
// for the copy only as long as the copy takes.
constexpr qint64 BackupLockWaitMs = 30000;

// The server databases that connections of this process have open, by
// canonical file, with how many connections have each: what a restore asks
// before it replaces one. Window thread only, as the connections are.
QHash<QString, int>& databasesInUse()
{
    static QHash<QString, int> inUse;
    return inUse;
}

const QString ServerOwnDatabase = QStringLiteral("master");

const QString ServerMissing =
    QStringLiteral("[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access denied.");


// Texts between apostrophes longer than this are bound to the statement as
// values instead of being written into the text the engine reads: a value of
// many megabytes would otherwise be copied by each step of the translation
// and again by the engine's parser.
constexpr qsizetype LongText = 1024;
// The parameter names the long texts are bound under.
const QString BoundPrefix = QStringLiteral("fyear_bound_");

// The long texts of a statement, taken out of it.
struct LongTexts {
    // The statement with each long text replaced by a stand-in text holding
    // NUL and its number (no statement that runs holds a NUL), so that the
    // translation sees a quoted text where the value stood.
    QString reduced;
    // Where each long text stood in the statement, its apostrophes included.
    QList<std::pair<qsizetype, qsizetype>> spans;

    static QString standIn(qsizetype index)
    {
        return u'\'' + QChar(u'\0') + QString::number(index) + u'\'';
    }

    // None when the statement holds no long text, or holds a NUL or the
    // parameter names itself: it then goes to the engine as it is.
    static LongTexts of(const QString& sql, bool access)
    {
        LongTexts found;
        if (sql.size() <= LongText || sql.contains(QChar(u'\0')) || sql.contains(BoundPrefix))
            return found;
        SqlTokenizer::scan(sql, access, [&](SqlToken::Kind kind, qsizetype start, qsizetype end) {
            if (kind == SqlToken::String && end - start > LongText && sql[end - 1] == u'\'')
                found.spans.append({start, end});
        });
        if (found.spans.isEmpty())
            return found;
        qsizetype from = 0;
        for (qsizetype i = 0; i < found.spans.size(); ++i) {
            found.reduced += QStringView(sql).sliced(from, found.spans[i].first - from);
            found.reduced += standIn(i);
            from = found.spans[i].second;
        }
        found.reduced += QStringView(sql).sliced(from);
        return found;
    }

    // The translated statement (the engine's own dialect, no Access dates
    // left in it) with each stand-in made the parameter its value is bound to.
    static QString withParameters(const QString& translated)
    {
        QString text;
        SqlTokenizer::scan(translated, false, [&](SqlToken::Kind kind, qsizetype start, qsizetype end) {
            const QStringView token = QStringView(translated).sliced(start, end - start);
            if (kind == SqlToken::String && token.size() > 2 && token[1] == QChar(u'\0')) {
                text += u':';
                text += BoundPrefix;
                text += token.sliced(2, token.size() - 3);
            } else {
                text += token;
            }
        });
        return text;
    }

    // The value of the long text numbered index in sql, in UTF-8, its
    // doubled apostrophes undone.
    QByteArray value(const QString& sql, qsizetype index) const
    {
        const auto [start, end] = spans[index];
        const QStringView inner = QStringView(sql).sliced(start + 1, end - start - 2);
        // Encoded a piece at a time by the conversion the whole statement's
        // text would have had (a lone surrogate included).
        constexpr qsizetype Piece = 64 * 1024;
        QByteArray utf8;
        utf8.reserve(inner.size());
        const auto append = [&](QStringView piece) { utf8 += piece.toUtf8(); };
        for (qsizetype from = 0; from < inner.size();) {
            const qsizetype quote = inner.indexOf(u'\'', from);
            qsizetype to = std::min(quote < 0 ? inner.size() : quote + 1, from + Piece);
            if (to < inner.size() && to > from + 1 && inner[to - 1].isHighSurrogate() && inner[to].isLowSurrogate())
                --to;
            append(inner.sliced(from, to - from));
            // The second apostrophe of a doubled pair is no part of the value.
            from = to == quote + 1 ? to + 1 : to;
        }
        return utf8;
    }
};
} // namespace

EmbeddedConnection::EmbeddedConnection(RegionalSettings regional, QString serverFolder, EngineClock& clock,
                                       FileSystem* files, LockWaitNotice* notice)
    : regional_(std::move(regional)), serverFolder_(std::move(serverFolder)), clock_(clock),
      ownFiles_(files ? nullptr : std::make_unique<LocalFileSystem>()), files_(files ? *files : *ownFiles_),
      lockWait_(clock, notice)
{
}

EmbeddedConnection::~EmbeddedConnection()
{
    close();
}

void registerEmbeddedEngine(DatabaseEngines& engines, FileSystem& files)
{
    engines.isEmbeddedFile = [](const QString& file) { return EmbeddedConnection::isSqliteFile(file); };
    engines.embedded = [&files](const RegionalSettings& regional, const QString& serverFolder,
                                LockWaitNotice* notice) -> std::unique_ptr<Connection> {
        return std::make_unique<EmbeddedConnection>(regional, serverFolder, EngineClock::steady(), &files, notice);
    };
    engines.copyEmbeddedFile = [&files](const QString& source, const QString& target, bool asDatabase) {
        return EmbeddedBackup::copyDatabaseFile(files, source, target, BackupLockWaitMs,
                                                asDatabase ? EmbeddedBackup::Source::Database
                                                           : EmbeddedBackup::Source::OtherFile);
    };
    // A restore waits for the lock as long as a backup waits for a writer.
    engines.lockEmbeddedFile = [](const QString& file) -> std::unique_ptr<LockedDatabaseFile> {
        return std::make_unique<EmbeddedLockedFile>(nativePath(file), BackupLockWaitMs);
    };
    engines.checkEmbeddedFile = [](const QString& file) { return EmbeddedLockedFile::check(nativePath(file)); };
}

bool EmbeddedConnection::isSqliteFile(const QString& path)
{
    // Only a regular file, judged by what was opened: opening a pipe would
    // wait for a writer for ever.
    QFile file;
    if (filetext::openRegularFile(file, nativePath(path)) != filetext::RegularOpen::Opened)
        return false;
    return file.read(16) == QByteArray("SQLite format 3\0", 16);
}

void EmbeddedConnection::open(const QString& connectionString)
{
    const auto waitOver = noticeWaitOverOnReturn();
    const ConnectionString parsed = ConnectionString::parse(connectionString);
    switch (parsed.form()) {
    case ConnectionString::Form::Access:
        openFile(parsed.databaseFile(), parsed.value(QStringLiteral("ReadOnly")).trimmed() == u"1");
        return;
    case ConnectionString::Form::SqlServer:
        if (serverFolder_.isEmpty())
            refuse(ServerMissing);
        openServer(serverFolder_, parsed.database(), parsed.userId(), parsed.password());
        return;
    case ConnectionString::Form::Other:
        break;
    }
    refuse(QStringLiteral("The embedded database engine takes only Access and SQL Server connection strings."));
}

void EmbeddedConnection::openFile(const QString& path, bool readOnly)
{
    const auto waitOver = noticeWaitOverOnReturn();
    if (db_)
        throw RunTimeError(ErrorNumber::ObjectIsOpen, QStringLiteral("Operation is not allowed when the object is open."));
    if (!QFileInfo(nativePath(path)).isFile())
        refuse(QStringLiteral("Could not find file '%1'.").arg(path));
    serverMode_ = false;
    openHandle(nativePath(path), readOnly);
}

void EmbeddedConnection::openServer(const QString& folder, const QString& database, const QString& userId,
                                    const QString& password)
{
    const auto waitOver = noticeWaitOverOnReturn();
    if (db_)
        throw RunTimeError(ErrorNumber::ObjectIsOpen, QStringLiteral("Operation is not allowed when the object is open."));
    const EmbeddedServerFolder server(folder);
    if (!server.exists())
        refuse(ServerMissing);
    if (!server.acceptsLogin(userId, password))
        refuse(QStringLiteral("Login failed for user '%1'.").arg(userId));
    const QString file = server.databaseFile(database);
    const bool own = file.isEmpty() && database.compare(ServerOwnDatabase, Qt::CaseInsensitive) == 0;
    if (file.isEmpty() && !own)
        refuse(QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.").arg(database));
    serverMode_ = true;
    openHandle(own ? QStringLiteral(":memory:") : file);
    folder_ = server.path();
    database_ = own ? ServerOwnDatabase : QFileInfo(file).completeBaseName();
    if (!own) {
        inUse_ = QFileInfo(file).canonicalFilePath();
        ++databasesInUse()[inUse_];
    }
    sqlite3_create_function_v2(db_, "object_id", 1, SQLITE_UTF8, nullptr, objectIdFunction, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db_, "columnproperty", 3, SQLITE_UTF8, nullptr, columnPropertyFunction, nullptr,
                               nullptr, nullptr);
}

void EmbeddedConnection::openHandle(const QString& path, bool readOnly)
{
    sqlite3* db = nullptr;
    // A connection is used on the window thread only, so the engine need not
    // lock it around every call. Read only, the file is taken as one that
    // cannot change: nothing is written to it or beside it (no journal, no
    // log moved into it), and a write-ahead log beside it is not read.
    const int rc =
        readOnly ? sqlite3_open_v2(EmbeddedLockedFile::immutableUri(path).toUtf8().constData(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
                 : sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    auto closeOnFailure = qScopeGuard([&db] { sqlite3_close(db); });
    if (rc != SQLITE_OK)
        refuse(db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc)));
    // Before the first read: another program holding the file locked at this
    // moment is waited for, as long as an open may take.
    lockWait_.setLimit(qint64(connectionTimeout_) * 1000);
    lockWait_.install(db, path);
    // A file that is no database fails only when first read.
    if (const int read = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr); read != SQLITE_OK) {
        // Still locked by another program once the wait is over.
        if (read == SQLITE_BUSY || read == SQLITE_LOCKED)
            throw RunTimeError(ErrorNumber::DatabaseLocked, QString::fromUtf8(sqlite3_errmsg(db)));
        refuse(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    // A commit is on the disk when it returns, the removal of its rollback
    // journal included (the folder is written too): a power cut after a
    // rollover said it was done never brings the journal back to undo it.
    if (!readOnly)
        sqlite3_exec(db, "PRAGMA synchronous=EXTRA", nullptr, nullptr, nullptr);
    // A small page cache. Every statement this program runs goes through
    // its table once, front to back, and writes a row or two: a page read is
    // not asked for again within the statement, and a larger cache only
    // holds pages that are not (the engine's default is two megabytes, a
    // large table's listing held all of it). The engine's sorter takes the
    // cache's size as its limit too, above its own floor of a few hundred
    // pages, and goes on in a temporary file beyond it.
    sqlite3_exec(db, "PRAGMA cache_size=-256", nullptr, nullptr, nullptr);
    closeOnFailure.dismiss();
    db_ = db;
    file_ = path;
    applyTimeouts();
}

void EmbeddedConnection::close()
{
    if (!db_)
        return;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    if (!inUse_.isEmpty()) {
        auto& inUse = databasesInUse();
        if (--inUse[inUse_] <= 0)
            inUse.remove(inUse_);
        inUse_.clear();
    }
    folder_.clear();
    database_.clear();
    file_.clear();
}

bool EmbeddedConnection::isOpen() const
{
    return db_ != nullptr;
}

void EmbeddedConnection::setConnectionTimeout(int seconds)
{
    // Opening waits for nothing but a lock that another program holds.
    connectionTimeout_ = seconds < 0 ? 0 : seconds;
}

void EmbeddedConnection::setCommandTimeout(int seconds)
{
    commandTimeout_ = seconds < 0 ? 0 : seconds;
    applyTimeouts();
}

int EmbeddedConnection::progress(void* connection)
{
    auto* self = static_cast<EmbeddedConnection*>(connection);
    return self->commandTimeout_ > 0 && self->statementStart_ >= 0
                   && self->clock_.milliseconds() - self->statementStart_ > qint64(self->commandTimeout_) * 1000
               ? 1
               : 0;
}

void EmbeddedConnection::applyTimeouts()
{
    if (!db_)
        return;
    // Another program holding the file locked is waited for as long as a
    // statement may take.
    lockWait_.setLimit(qint64(commandTimeout_) * 1000);
    sqlite3_progress_handler(db_, 1000, &EmbeddedConnection::progress, this);
}

void EmbeddedConnection::requireOpen() const
{
    if (!db_)
        throw RunTimeError(ErrorNumber::OperationNotAllowed, NotAllowedWhenClosed);
}

void EmbeddedConnection::fail(const QString& description) const
{
    // A write refused because the file cannot be written: the engine's own
    // words name no file and no remedy.
    if (db_ && sqlite3_errcode(db_) == SQLITE_READONLY
        && (description.isEmpty() || description == QString::fromUtf8(sqlite3_errmsg(db_)))) {
        const char* file = sqlite3_db_filename(db_, "main");
        throw RunTimeError(
            ErrorNumber::PermissionDenied,
            QStringLiteral("The database file %1 cannot be written (%2): it is read-only to this user, or its folder "
                           "or its file system is. Give the user who runs fyear write permission on the file and "
                           "its folder, then try again.")
                .arg(file && *file ? QDir::toNativeSeparators(QString::fromUtf8(file)) : file_,
                     QString::fromUtf8(sqlite3_errmsg(db_))));
    }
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
            SqliteStatement statement;
            if (statement.prepare(db, "SELECT name, type FROM pragma_table_info(?1)") != SQLITE_OK)
                return columns;
            statement.bindText(1, table);
            while (statement.step() == SQLITE_ROW)
                columns.append({statement.columnText(0), statement.columnText(1)});
            return columns;
        });
    return translator.translate(sql);
}

namespace {

// One value of the current row as the record set holds it (valueText's rule,
// read straight from the engine for its common kinds of value).
void addColumnText(const SqliteStatement& statement, int column, ColumnKind kind, const RegionalSettings& regional,
                   DateTextCache& dates, TextRows& row)
{
    sqlite3_stmt* raw = statement.get();
    switch (sqlite3_column_type(raw, column)) {
    case SQLITE_NULL:
        row.addLatin1("", 0);
        return;
    case SQLITE_INTEGER:
        addIntegerText(row, sqlite3_column_int64(raw, column), kind);
        return;
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, column));
        addUtf8Text(row, text ? text : "", std::size_t(sqlite3_column_bytes(raw, column)), kind, regional, &dates);
        return;
    }
    default:
        row.add(valueText(statement.columnValue(column), kind, regional));
        return;
    }
}

} // namespace

namespace {

// Rows handed on a batch at a time are this many, so that a reader of a
// large table holds a few hundred kilobytes of it at most.
constexpr int BatchRows = 4096;

// The rows of one statement as the record set holds them, handed on a batch
// at a time when the reader takes batches.
class RowCapture {
public:
    RowCapture(const SqliteStatement& statement, const Connection::RowBatches* batches, EngineClock& clock,
               qint64& statementStart, const RegionalSettings& regional)
        : batches_(batches), clock_(clock), statementStart_(statementStart), regional_(regional),
          rows_(statement.columnCount())
    {
        for (int i = 0; i < statement.columnCount(); ++i) {
            columns_.append(statement.columnName(i));
            kinds_.append(SqlDialectTranslator::kindOf(statement.declaredType(i)));
        }
    }

    // The statement's current row.
    void add(const SqliteStatement& statement)
    {
        rows_.beginRow();
        for (int i = 0; i < int(kinds_.size()); ++i)
            addColumnText(statement, i, kinds_[i], regional_, dates_, rows_);
        rows_.endRow();
        if (batches_ && rows_.rows() == BatchRows) {
            RecordSet batch = RecordSet::fromRows(columns_, std::move(rows_));
            rows_ = TextRows(int(columns_.size()));
            // The time the reader takes over a batch is not the statement's:
            // a slow reader must not time the query out.
            const qint64 handedOn = clock_.milliseconds();
            (*batches_)(batch);
            statementStart_ += clock_.milliseconds() - handedOn;
        }
    }

    // The rows not yet handed on: to the reader of batches, else into result.
    void finish(RecordSet* result)
    {
        RecordSet last = RecordSet::fromRows(columns_, std::move(rows_));
        if (batches_)
            (*batches_)(last);
        else
            *result = std::move(last);
    }

private:
    const Connection::RowBatches* batches_;
    EngineClock& clock_;
    qint64& statementStart_;
    const RegionalSettings& regional_;
    QStringList columns_;
    QList<ColumnKind> kinds_;
    TextRows rows_;
    DateTextCache dates_;
};

// "SELECT * FROM <table> ORDER BY <columns>": the table and the columns.
std::optional<std::pair<QString, QString>> wholeTableInOrder(const QString& sql)
{
    static const QString name = QStringLiteral("(?:[A-Za-z_][A-Za-z0-9_]*|\\[[^\\]]+\\]|\"[^\"]+\")");
    static const QString key = name + QStringLiteral("(?:\\s+(?:asc|desc))?");
    static const QRegularExpression query(QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+(%1)\\s+order\\s+by\\s+"
                                                         "(%2(?:\\s*,\\s*%2)*)\\s*;?\\s*$")
                                              .arg(name, key),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = query.match(sql);
    if (!m.hasMatch())
        return std::nullopt;
    return std::make_pair(m.captured(1), m.captured(2));
}

} // namespace

bool EmbeddedConnection::readInKeyOrder(const QString& table, const QString& keys, RecordSet* result,
                                        const RowBatches* batches)
{
    // Only a table of the database has row numbers to read it by (a view's
    // read as null).
    {
        SqliteStatement kind;
        if (kind.prepare(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE")
            != SQLITE_OK)
            return false;
        kind.bindText(1, objectName(table));
        if (kind.step() != SQLITE_ROW)
            return false;
    }
    // The name the table's row numbers go by: one that no column has taken.
    QStringList taken;
    {
        SqliteStatement names;
        if (names.prepare(db_, "SELECT name FROM pragma_table_info(?1)") != SQLITE_OK)
            return false;
        names.bindText(1, objectName(table));
        while (names.step() == SQLITE_ROW)
            taken.append(names.columnText(0).toLower());
    }
    QString rowid;
    for (const QString& candidate : {QStringLiteral("rowid"), QStringLiteral("_rowid_"), QStringLiteral("oid")})
        if (rowid.isEmpty() && !taken.contains(candidate))
            rowid = candidate;
    if (rowid.isEmpty())
        return false;
    // A table without row numbers is read as written.
    SqliteStatement order;
    if (order.prepare(db_, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, %1").arg(rowid, table, keys).toUtf8())
        != SQLITE_OK)
        return false;

    // Both reads see the table as one and the same state. The transaction
    // ends however the reads end, their statements finalized first: one
    // still running would keep it open.
    SqliteStatement rows;
    const bool ownTransaction = sqlite3_get_autocommit(db_) != 0;
    if (ownTransaction && sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
    const auto endTransaction = qScopeGuard([&] {
        order.finalize();
        rows.finalize();
        if (ownTransaction)
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); // it only read
    });

    // Rows kept in the order they were added, the usual case, are read in one
    // pass; others one by one, each by its number. The numbers are kept only
    // for the second kind: the order is first only looked at, and read again
    // when the rows are out of it.
    std::vector<qint64> rowids;
    bool inRowOrder = true;
    qsizetype count = 0;
    int rc;
    for (bool keep = false;; keep = true) {
        if (keep) {
            sqlite3_reset(order.get());
            rowids.reserve(std::size_t(count));
        }
        bool first = true;
        qint64 last = 0;
        count = 0;
        while ((rc = order.step()) == SQLITE_ROW) {
            const qint64 id = sqlite3_column_int64(order.get(), 0);
            if (keep) {
                rowids.push_back(id);
                continue;
            }
            if (!first && id < last) {
                inRowOrder = false;
                break;
            }
            first = false;
            last = id;
            ++count;
        }
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fail(rc == SQLITE_INTERRUPT ? QStringLiteral("Query timeout expired") : QString());
        if (inRowOrder || keep)
            break;
    }
    order.finalize();
    const QString read = inRowOrder ? QStringLiteral("SELECT * FROM %2 ORDER BY %1")
                                    : QStringLiteral("SELECT * FROM %2 WHERE %1 = ?1");
    if (rows.prepare(db_, read.arg(rowid, table).toUtf8()) != SQLITE_OK)
        fail();
    RowCapture capture(rows, batches, clock_, statementStart_, regional_);
    if (inRowOrder) {
        while ((rc = rows.step()) == SQLITE_ROW)
            capture.add(rows);
    } else {
        for (const qint64 id : rowids) {
            sqlite3_reset(rows.get());
            sqlite3_bind_int64(rows.get(), 1, id);
            if ((rc = rows.step()) == SQLITE_ROW)
                capture.add(rows);
            else if (rc != SQLITE_DONE)
                break;
        }
        if (rc == SQLITE_ROW)
            rc = SQLITE_DONE;
    }
    if (rc != SQLITE_DONE)
        fail(rc == SQLITE_INTERRUPT ? QStringLiteral("Query timeout expired") : QString());
    rows.finalize();
    capture.finish(result);
    return true;
}

void EmbeddedConnection::run(const QString& sql, RecordSet* result, const RowBatches* batches)
{
    // The clock runs only while this statement does, whichever way it ends;
    // a clock left over would cut short the column lookup of the translation
    // or whatever runs next.
    statementStart_ = -1;
    const auto stopClock = qScopeGuard([this] { statementStart_ = -1; });
    // Long texts are bound, not read by the engine's parser. Should the
    // translation refuse the statement with them taken out, it is translated
    // whole, so that the refusal is the one the text itself gets.
    const LongTexts longTexts = LongTexts::of(sql, !serverMode_);
    bool binding = !longTexts.spans.isEmpty();
    QString translated;
    if (binding) {
        try {
            translated = LongTexts::withParameters(translate(longTexts.reduced));
        } catch (const RunTimeError&) {
            binding = false;
        }
    }
    if (!binding)
        translated = translate(sql);
    statementStart_ = clock_.milliseconds();
    // A whole table in an order is read in two steps, the order of its row
    // numbers first, then the rows in that order: the engine's sorter would
    // carry every row whole and copy it several times, a value of many
    // megabytes with it.
    if (result || batches)
        if (const auto whole = wholeTableInOrder(translated))
            if (readInKeyOrder(whole->first, whole->second, result, batches))
                return;
    const QByteArray text = translated.toUtf8();
    translated = QString();
    QList<QByteArray> values(binding ? longTexts.spans.size() : 0);
    const char* next = text.constData();
    const char* end = next + text.size();
    bool captured = false;
    while (next < end) {
        SqliteStatement statement;
        const char* tail = nullptr;
        if (statement.prepare(db_, next, static_cast<int>(end - next), &tail) != SQLITE_OK)
            fail();
        next = tail;
        if (!statement)
            continue; // blanks or a comment
        // An unbound parameter would silently read as null; the databases
        // this engine stands in for refuse such a statement. The only
        // parameters are the long texts' own.
        QList<qsizetype> boundHere;
        for (int k = 1; k <= statement.parameterCount(); ++k) {
            const QString parameter = statement.parameterName(k);
            const QString boundName = u':' + BoundPrefix;
            bool number = false;
            const qsizetype index =
                binding && parameter.startsWith(boundName) ? parameter.mid(boundName.size()).toLongLong(&number) : -1;
            if (!number || index < 0 || index >= values.size())
                fail(serverMode_ ? QStringLiteral("Must declare the scalar variable \"%1\".")
                                       .arg(parameter.isEmpty() ? QStringLiteral("?") : parameter)
                                 : QStringLiteral("No value given for one or more required parameters."));
            if (values[index].isNull())
                values[index] = longTexts.value(sql, index);
            // The value stays where it is until the statement is done with it.
            if (sqlite3_bind_text(statement.get(), k, values[index].constData(), int(values[index].size()),
                                  SQLITE_STATIC)
                != SQLITE_OK)
                fail();
            boundHere.append(index);
        }
        const bool capture = (result || batches) && !captured && statement.columnCount() > 0;
        std::optional<RowCapture> rows;
        if (capture)
            rows.emplace(statement, batches, clock_, statementStart_, regional_);
        int rc;
        while ((rc = statement.step()) == SQLITE_ROW)
            if (rows)
                rows->add(statement);
        if (rc != SQLITE_DONE)
            fail(rc == SQLITE_INTERRUPT ? QStringLiteral("Query timeout expired")
                                        : QString::fromUtf8(sqlite3_errmsg(db_)));
        // The engine's own copy of the last row goes before the rows are
        // handed on: a value of many megabytes is then held once, not twice.
        statement.finalize();
        for (const qsizetype index : boundHere)
            values[index] = QByteArray();
        if (rows) {
            rows->finish(result);
            captured = true;
        }
    }
}

namespace {

// The database a backup or restore statement names (its brackets taken off)
// and the file it names (its doubled apostrophes undone), from the
// statement's first two captures.
std::pair<QString, QString> databaseAndFile(const QRegularExpressionMatch& m)
{
    QString name = m.captured(1);
    if (name.startsWith(u'['))
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("]]"), QStringLiteral("]"));
    QString path = m.captured(2);
    path.replace(QStringLiteral("''"), QStringLiteral("'"));
    return {name, path};
}

} // namespace

bool EmbeddedConnection::backupStatement(const QString& sql)
{
    static const QRegularExpression backup(
        QStringLiteral("^\\s*backup\\s+database\\s+(\\[(?:[^\\]]|\\]\\])*\\]|[^\\s\\[]+)\\s+to\\s+disk\\s*=\\s*"
                       "(?:N)?'((?:[^']|'')*)'\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = backup.match(sql);
    if (!m.hasMatch())
        return false;
    const std::pair<QString, QString> named = databaseAndFile(m);
    const QString& name = named.first;
    const QString& path = named.second;
    const QString terminating = QStringLiteral("\nBACKUP DATABASE is terminating abnormally.");

    const QString target = nativePath(path);
    const QFileInfo targetInfo(target);
    // A backup never replaces what holds its name (a server adds a backup to
    // an existing file instead, which this engine cannot): the earlier
    // backup stays, and the statement fails with nothing written.
    const auto taken = [&] {
        throw RunTimeError(ErrorNumber::FileAlreadyExists,
                           QStringLiteral("Cannot open backup device '%1'. Operating system error 80(The file "
                                          "exists.).")
                                   .arg(path)
                               + terminating);
    };
    if (!path.trimmed().isEmpty() && (targetInfo.isDir() || targetInfo.isSymLink()))
        taken();
    if (path.trimmed().isEmpty() || !targetInfo.absoluteDir().exists())
        refuse(QStringLiteral("Cannot open backup device '%1'. Operating system error 3(The system cannot find "
                              "the path specified.).")
                   .arg(path)
               + terminating);

    QString source = file_;
    if (name.compare(database_, Qt::CaseInsensitive) != 0) {
        source = EmbeddedServerFolder(folder_).databaseFile(name);
        if (source.isEmpty())
            refuse(QStringLiteral("Database '%1' does not exist. Make sure that the name is entered correctly.")
                       .arg(name)
                   + terminating);
    }

    if (!copyDatabase(source, target, terminating,
                      QStringLiteral("Cannot open backup device '%1'. Operating system error 5(Access is denied.).")
                          .arg(path),
                      Placing::NoReplace))
        taken();
    return true;
}

bool EmbeddedConnection::copyDatabase(const QString& source, const QString& target, const QString& terminating,
                                      const QString& notWritten, Placing how)
{
    const EmbeddedBackup copy(lockWait_, qint64(commandTimeout_) * 1000, files_, how);
    const EmbeddedBackup::Result written = copy.write(source, target);
    switch (written.outcome) {
    case EmbeddedBackup::Outcome::Done:
        return true;
    case EmbeddedBackup::Outcome::NameTaken:
        return false;
    case EmbeddedBackup::Outcome::TimedOut:
        refuse(QStringLiteral("Query timeout expired"));
    case EmbeddedBackup::Outcome::CopyFailed:
        refuse(written.detail + terminating);
    case EmbeddedBackup::Outcome::CannotCreate:
    case EmbeddedBackup::Outcome::CannotPlace:
        break;
    }
    refuse(notWritten + terminating);
}

bool EmbeddedConnection::restoreStatement(const QString& sql)
{
    static const QRegularExpression restore(
        QStringLiteral("^\\s*restore\\s+database\\s+(\\[(?:[^\\]]|\\]\\])*\\]|[^\\s\\[]+)\\s+from\\s+disk\\s*=\\s*"
                       "(?:N)?'((?:[^']|'')*)'(\\s+with\\s+replace)?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = restore.match(sql);
    if (!m.hasMatch())
        return false;
    const std::pair<QString, QString> named = databaseAndFile(m);
    const QString& name = named.first;
    const QString& path = named.second;
    const bool replace = !m.captured(3).isEmpty();
    const QString terminating = QStringLiteral("\nRESTORE DATABASE is terminating abnormally.");

    const QString backupFile = nativePath(path);
    if (path.trimmed().isEmpty() || !QFileInfo(backupFile).isFile())
        refuse(QStringLiteral("Cannot open backup device '%1'. Operating system error 2(The system cannot find the "
                              "file specified.).")
                   .arg(path)
               + terminating);
    if (!isSqliteFile(backupFile))
        refuse(QStringLiteral("The media family on device '%1' is incorrectly formed. SQL Server cannot process "
                              "this media family.")
                   .arg(path)
               + terminating);
    const EmbeddedServerFolder server(folder_);
    const QString target = server.databasePath(name);
    if (target.isEmpty() || name.compare(ServerOwnDatabase, Qt::CaseInsensitive) == 0)
        refuse(QStringLiteral("The database name '%1' is not valid for a restore.").arg(name) + terminating);
    if (QFileInfo(target).exists()) {
        if (!replace)
            refuse(QStringLiteral("The database \"%1\" already exists. Use WITH REPLACE to overwrite it.").arg(name)
                   + terminating);
        if (databasesInUse().value(QFileInfo(target).canonicalFilePath()) > 0)
            throw RunTimeError(ErrorNumber::DatabaseInUse,
                               QStringLiteral("Exclusive access could not be obtained because the database is in use.")
                                   + terminating);
    }

    // Written beside the database and renamed over it whole: the database is
    // the old one or the backup's, never a part of either.
    const QString notWritten = QStringLiteral("The database \"%1\" could not be written.").arg(name);
    if (!copyDatabase(backupFile, target, terminating, notWritten, Placing::Replace))
        refuse(notWritten + terminating);
    return true;
}

bool EmbeddedConnection::serverStatement(const QString& sql)
{
    return serverMode_ && (backupStatement(sql) || restoreStatement(sql));
}

void EmbeddedConnection::execute(const QString& sql)
{
    const auto waitOver = noticeWaitOverOnReturn();
    requireOpen();
    if (serverStatement(sql))
        return;
    run(sql, nullptr);
}

RecordSet EmbeddedConnection::openRecordSet(const QString& sql)
{
    const auto waitOver = noticeWaitOverOnReturn();
    requireOpen();
    RecordSet result;
    if (serverStatement(sql))
        return result;
    run(sql, &result);
    return result;
}

void EmbeddedConnection::readRecordSet(const QString& sql, const RowBatches& batches)
{
    const auto waitOver = noticeWaitOverOnReturn();
    requireOpen();
    if (serverStatement(sql))
        return;
    run(sql, nullptr, &batches);
}

void EmbeddedConnection::beginTransaction()
{
    const auto waitOver = noticeWaitOverOnReturn();
    requireOpen();
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
}

void EmbeddedConnection::commit()
{
    const auto waitOver = noticeWaitOverOnReturn();
    requireOpen();
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
}

void EmbeddedConnection::rollback()
{
    const auto waitOver = noticeWaitOverOnReturn();
    requireOpen();
    if (sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
}

} // namespace fyear
