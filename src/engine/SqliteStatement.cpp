/*
 * Wraps one sqlite3_stmt so that preparing again, moving or destroying the object finalizes the
 * handle it held. Binding, stepping and column reads are thin calls on that handle, and column
 * values come back as Qt types, with text decoded from UTF-8.
 */
#include "engine/SqliteStatement.h"

#include <sqlite3.h>

#include <utility>

namespace fyear {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql)
{
    prepare(db, sql);
}

SqliteStatement::~SqliteStatement()
{
    finalize();
}

// The moved-from object is left empty, so its destructor finalizes nothing and the handle is
// finalized once.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr))
{
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept
{
    if (this != &other) {
        finalize();
        statement_ = std::exchange(other.statement_, nullptr);
    }
    return *this;
}

int SqliteStatement::prepare(sqlite3* db, const char* sql, int size, const char** tail)
{
    // Preparing again first releases any statement held, so the old handle is not lost.
    finalize();
    const int rc = sqlite3_prepare_v2(db, sql, size, &statement_, tail);
    // A failed prepare leaves the object empty, as operator bool reports.
    if (rc != SQLITE_OK)
        finalize();
    return rc;
}

void SqliteStatement::finalize()
{
    if (statement_)
        sqlite3_finalize(statement_);
    statement_ = nullptr;
}

void SqliteStatement::bindText(int index, const QString& value)
{
    const QByteArray text = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because text is destroyed when
    // this returns.
    sqlite3_bind_text(statement_, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

int SqliteStatement::parameterCount() const
{
    return sqlite3_bind_parameter_count(statement_);
}

QString SqliteStatement::parameterName(int index) const
{
    const char* name = sqlite3_bind_parameter_name(statement_, index);
    return name ? QString::fromUtf8(name) : QString();
}

int SqliteStatement::step()
{
    return sqlite3_step(statement_);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(statement_);
}

QString SqliteStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(statement_, column));
}

QString SqliteStatement::declaredType(int column) const
{
    const char* declared = sqlite3_column_decltype(statement_, column);
    return declared ? QString::fromUtf8(declared) : QString();
}

QString SqliteStatement::columnText(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    // The byte count is read after the text, as SQLite asks, and passed on so that the whole value
    // is decoded, embedded NULs included.
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement_, column)) : QString();
}

QVariant SqliteStatement::columnValue(int column) const
{
    switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(statement_, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement_, column));
    case SQLITE_TEXT:
        return QVariant(columnText(column));
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return QVariant(QByteArray(bytes, sqlite3_column_bytes(statement_, column)));
    }
    // Only SQLITE_NULL is left here, and it is read as an invalid QVariant.
    default:
        return QVariant();
    }
}

} // namespace fyear
