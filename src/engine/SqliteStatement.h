#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace fyear {

// One prepared SQLite statement, finalized when the object goes, whichever
// way the code that ran it is left.
class SqliteStatement {
public:
    SqliteStatement() = default;
    // Prepares the first statement of sql; see prepare().
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Prepares the first statement of the size bytes at sql (-1: up to the
    // terminating NUL); tail, when given, receives where the next one starts.
    // Returns SQLite's result code. The object is empty when the text held
    // only blanks or comments, and after a failure.
    int prepare(sqlite3* db, const char* sql, int size = -1, const char** tail = nullptr);
    void finalize();

    explicit operator bool() const { return statement_ != nullptr; }
    sqlite3_stmt* get() const { return statement_; }

    void bindText(int index, const QString& value);
    int parameterCount() const;
    // The name of a parameter ("@tag", ":tag"); empty for a plain "?".
    QString parameterName(int index) const;
    int step();

    int columnCount() const;
    QString columnName(int column) const;
    // The type the column was declared with; empty for an expression.
    QString declaredType(int column) const;
    QString columnText(int column) const;
    // The value as SQLite holds it: invalid for null, qint64, double, QString
    // or QByteArray (a blob).
    QVariant columnValue(int column) const;

private:
    sqlite3_stmt* statement_ = nullptr;
};

} // namespace fyear
