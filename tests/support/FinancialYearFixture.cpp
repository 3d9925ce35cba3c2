/*
 * Builds real FinancialYear tables in SQLite files for tests. Rows are gathered as typed Values;
 * then writeFile or writeServer has the program's own maker create the database, and fill()
 * inserts every row in one transaction. The SessionId choice can redeclare the SessionID column,
 * and Flags stores flags as 1/0, -1/0 or the words True/False, so tests meet tables in those
 * shapes. Rows can be given as FinancialYearRow, as Values, or as the texts the grid shows;
 * addTexts turns these back into types wherever they read back exactly.
 */
#include "support/FinancialYearFixture.h"

#include "engine/EmbeddedServerFolder.h"
#include "engine/SqliteStatement.h"
#include "financial_year/FinancialYearTable.h"
#include "platform/RunTimeError.h"

#include <sqlite3.h>

#include <cstddef>
#include <stdexcept>

namespace fyear::test {

namespace {

using FinancialYearTable::ColumnKind;

// Turns SQLite's last message on this handle into the program's database error.
[[noreturn]] void refuse(sqlite3* db)
{
    throw RunTimeError(ErrorNumber::DatabaseError, QString::fromUtf8(sqlite3_errmsg(db)));
}

void requireNine(qsizetype count)
{
    // Every row must hold one cell per table column, since fill binds cell i to Columns[i].
    if (count != FinancialYearTable::Columns.size())
        throw std::invalid_argument("a FinancialYear row has " + std::to_string(FinancialYearTable::Columns.size())
                                    + " cells, not " + std::to_string(count));
}

// The maker's own statement with SessionID declared another way.
QString tableStatementDeclaring(const QString& sessionId)
{
    const QString plain = QStringLiteral("SessionID INTEGER,");
    QString statement =
        FinancialYearDatabase::createTableStatement(FinancialYearDatabase::SessionIdKind::Plain);
    // The replacement depends on this exact text, so if the maker's statement stops holding it the
    // fixture throws rather than keep the maker's declaration.
    if (!statement.contains(plain))
        throw std::logic_error("the maker no longer declares SessionID as " + plain.toStdString());
    return statement.replace(plain, sessionId + u',');
}

QString insertStatement()
{
    const QStringList& columns = FinancialYearTable::Columns;
    // One placeholder per column: columns A, B, C give INSERT INTO FinancialYear (A,B,C) VALUES
    // (?,?,?).
    return QStringLiteral("INSERT INTO FinancialYear (%1) VALUES (%2)")
        .arg(columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u','));
}

class Database {
public:
    explicit Database(const QString& path)
    {
        // Opened read-write without create, so the file must already exist, as the maker leaves
        // it.
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            const QString description = QString::fromUtf8(sqlite3_errmsg(db_));
            // SQLite can return a handle even when opening fails; its message is read first, then
            // the handle is closed.
            sqlite3_close(db_);
            throw RunTimeError(ErrorNumber::DatabaseError, description);
        }
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* get() const { return db_; }
    void exec(const QString& sql)
    {
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            refuse(db_);
    }

private:
    sqlite3* db_ = nullptr;
};

void bindText(sqlite3_stmt* statement, int index, const QString& text)
{
    // The length given, so that a NUL inside the text is stored too.
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
    // this returns.
    sqlite3_bind_text64(statement, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                        SQLITE_TRANSIENT, SQLITE_UTF8);
}

} // namespace

QString FinancialYearFixture::Value::describe() const
{
    // Renders a cell as an SQL literal for test messages. Null reads Null. Text and dates are
    // quoted with inner quotes doubled (O'Neil becomes 'O''Neil'), and dates use ISO form. A
    // double gets 17 significant digits, so it reads back the same.
    if (std::holds_alternative<std::monostate>(held_))
        return QStringLiteral("Null");
    if (const auto* n = std::get_if<qint64>(&held_))
        return QString::number(*n);
    if (const auto* r = std::get_if<double>(&held_))
        return QString::number(*r, 'g', 17);
    if (const auto* t = std::get_if<QString>(&held_))
        return u'\'' + QString(*t).replace(u'\'', QStringLiteral("''")) + u'\'';
    if (const auto* d = std::get_if<QDate>(&held_))
        return u'\'' + d->toString(Qt::ISODate) + u'\'';
    return std::get<bool>(held_) ? QStringLiteral("True") : QStringLiteral("False");
}

// Lets Google Test print a Value in failure messages through describe().
void PrintTo(const FinancialYearFixture::Value& value, std::ostream* os)
{
    *os << value.describe().toStdString();
}

FinancialYearFixture::FinancialYearFixture(SessionId sessionId, Flags flags) : sessionId_(sessionId), flags_(flags) {}

FinancialYearFixture& FinancialYearFixture::add(const FinancialYearRow& row)
{
    // The braces follow the column order the insert binds, so any change to Columns needs the same
    // change here.
    return addValues({Value::number(row.sessionId), Value::date(row.sdofy), Value::date(row.edofy),
                      Value::date(row.odofy), Value::text(row.tag), Value::flag(row.isActive),
                      Value::text(row.companyCode), Value::flag(row.isFreshCounterStart),
                      Value::flag(row.isDatabaseBreak)});
}

FinancialYearFixture& FinancialYearFixture::add(const QList<FinancialYearRow>& rows)
{
    for (const FinancialYearRow& row : rows)
        add(row);
    return *this;
}

FinancialYearFixture& FinancialYearFixture::addValues(const Row& values)
{
    requireNine(values.size());
    rows_.append(values);
    return *this;
}

FinancialYearFixture& FinancialYearFixture::addTexts(const QStringList& texts, const RegionalSettings& regional)
{
    requireNine(texts.size());
    Row values;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString& text = texts[i];
        Value value = Value::text(text);
        // An empty cell becomes Null in every column, text columns too.
        if (text.isEmpty()) {
            value = Value::null();
        } else {
            switch (FinancialYearTable::ColumnKinds[static_cast<std::size_t>(i)]) {
            case ColumnKind::SessionNumber: {
                bool whole = false;
                const qint64 n = text.toLongLong(&whole);
                // Only the canonical form becomes a number: "7" does, while "007" or "+7" stays
                // text, because QString::number gives back "7".
                if (whole && QString::number(n) == text)
                    value = Value::number(n);
                break;
            }
            case ColumnKind::Date: {
                // Only a date that reads back as this very text: any other
                // text in a date column is kept as it stands.
                const std::optional<QDate> date = regional.readDate(text);
                if (date && regional.formatDate(*date) == text)
                    value = Value::date(*date);
                break;
            }
            case ColumnKind::Flag:
                // Only the exact words count; "true" or "1" is stored as text.
                if (text == QStringLiteral("True") || text == QStringLiteral("False"))
                    value = Value::flag(text == QStringLiteral("True"));
                break;
            case ColumnKind::Text:
                break;
            }
        }
        values.append(value);
    }
    return addValues(values);
}

FinancialYearFixture& FinancialYearFixture::set(qsizetype index, const QString& column, const Value& value)
{
    // Column names match exactly, with case as Columns spells them.
    const qsizetype c = FinancialYearTable::Columns.indexOf(column);
    if (c < 0)
        throw std::invalid_argument("FinancialYear has no column " + column.toStdString());
    if (index < 0 || index >= rows_.size())
        throw std::invalid_argument("no row " + std::to_string(index) + " among " + std::to_string(rows_.size()));
    rows_[index][c] = value;
    return *this;
}

FinancialYearFixture& FinancialYearFixture::setLast(const QString& column, const Value& value)
{
    // On an empty fixture this asks for row -1, which set() refuses.
    return set(rows_.size() - 1, column, value);
}

FinancialYearDatabase::SessionIdKind FinancialYearFixture::makerKind() const
{
    // Only Identity asks the maker for an identity column. The other kinds start from the plain
    // table, and fill() redeclares it where needed.
    return sessionId_ == SessionId::Identity ? FinancialYearDatabase::SessionIdKind::Identity
                                             : FinancialYearDatabase::SessionIdKind::Plain;
}

void FinancialYearFixture::writeFile(const QString& path) const
{
    FinancialYearDatabase::createFile(path, {}, makerKind(), true);
    fill(path);
}

QString FinancialYearFixture::writeServer(const QString& folder, const QString& database, const QString& userId,
                                          const QString& password) const
{
    FinancialYearDatabase::createServer(folder, database, userId, password, {}, makerKind(), true);
    // The database's file is located inside the server folder so that fill can write it directly.
    const QString path = EmbeddedServerFolder(folder).databasePath(database);
    fill(path);
    return path;
}

void FinancialYearFixture::fill(const QString& path) const
{
    Database db(path);
    // All rows go in one transaction. If a step throws, no COMMIT runs, and closing the handle in
    // ~Database discards the inserted rows.
    db.exec(QStringLiteral("BEGIN"));
    // As the key, SQLite numbers a row given none, but without AUTOINCREMENT
    // it is no identity column; as text or untyped, a number given as text
    // stays text.
    QString declared;
    switch (sessionId_) {
    case SessionId::Key:
        declared = QStringLiteral("SessionID INTEGER PRIMARY KEY");
        break;
    case SessionId::Text:
        declared = QStringLiteral("SessionID TEXT");
        break;
    case SessionId::Untyped:
        declared = QStringLiteral("SessionID");
        break;
    case SessionId::Plain:
    case SessionId::Identity:
        break;
    }
    // Plain and Identity keep the maker's table. The other kinds drop it and create it again with
    // the chosen declaration while it is still empty.
    if (!declared.isEmpty()) {
        db.exec(QStringLiteral("DROP TABLE FinancialYear"));
        db.exec(tableStatementDeclaring(declared));
    }
    SqliteStatement insert;
    if (insert.prepare(db.get(), insertStatement().toUtf8().constData()) != SQLITE_OK)
        refuse(db.get());
    for (const Row& row : rows_) {
        sqlite3_stmt* statement = insert.get();
        // Resetting lets the one prepared statement serve each row. Every cell is bound again, so
        // no value carries over from the row before.
        sqlite3_reset(statement);
        for (int i = 0; i < row.size(); ++i) {
            const int index = i + 1;
            const Value::Held& held = row[i].held_;
            if (const auto* n = std::get_if<qint64>(&held)) {
                sqlite3_bind_int64(statement, index, *n);
            } else if (const auto* r = std::get_if<double>(&held)) {
                sqlite3_bind_double(statement, index, *r);
            } else if (const auto* t = std::get_if<QString>(&held)) {
                bindText(statement, index, *t);
            } else if (const auto* d = std::get_if<QDate>(&held)) {
                // Dates go in as yyyy-MM-dd text.
                bindText(statement, index, d->toString(Qt::ISODate));
            } else if (const auto* f = std::get_if<bool>(&held)) {
                // A true flag is stored as 1 under OneZero, -1 under MinusOneZero and "True" under
                // Words; a false one as 0, 0 or "False".
                switch (flags_) {
                case Flags::OneZero:
                    sqlite3_bind_int(statement, index, *f ? 1 : 0);
                    break;
                case Flags::MinusOneZero:
                    sqlite3_bind_int(statement, index, *f ? -1 : 0);
                    break;
                case Flags::Words:
                    bindText(statement, index, *f ? QStringLiteral("True") : QStringLiteral("False"));
                    break;
                }
            } else {
                // The only alternative left, the null cell, binds as NULL.
                sqlite3_bind_null(statement, index);
            }
        }
        // A row SQLite refuses, such as a second row with the same key under SessionId::Key,
        // throws with SQLite's message.
        if (insert.step() != SQLITE_DONE)
            refuse(db.get());
    }
    insert.finalize();
    db.exec(QStringLiteral("COMMIT"));
}

} // namespace fyear::test
