#pragma once

#include "platform/TextRows.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fyear {

// The rows of a query, fetched whole (client-side cursor), each value already
// in its text form: a null as "", whole numbers in plain digits, dates in the
// short date format (with the time only when it is not midnight), yes/no flags
// as "True" / "False", text as stored. The rows are kept compactly (see
// TextRows), so a large result takes little more memory than its characters.
class RecordSet {
public:
    RecordSet() = default;
    RecordSet(QStringList columns, const QList<QStringList>& rows);
    // Rows as an engine read them (cut or padded to the columns' width).
    static RecordSet fromRows(QStringList columns, TextRows rows);

    int recordCount() const { return rows_.rows(); }
    // True when no current row is left (and always after close()).
    bool eof() const;
    // The current row's value by column name (case-insensitive) or position.
    // Throws RunTimeError 3265 for an unknown name or position, 3021 at EOF.
    QString field(const QString& name) const;
    QString field(int position) const;
    // Whether the current row's value at position is exactly text, checked
    // as field(position) is; no text is made for the value.
    bool fieldEquals(int position, QStringView text) const;
    void moveNext();
    void close();

    const QStringList& columns() const { return columns_; }
    // Where the column of that name stands (case-insensitive when no name
    // matches exactly). Throws RunTimeError 3265 for an unknown name.
    int columnPosition(const QString& name) const;

    // Any row's value, whatever the current row: for a reader that keeps the
    // rows and reads them more than once. Callers check row and position.
    QString text(int row, int position) const { return rows_.text(row, position); }
    bool textEquals(int row, int position, QStringView text) const { return rows_.equals(row, position, text); }
    qsizetype textLength(int row, int position) const { return rows_.length(row, position); }
    // The value one byte a character, when all its characters are below
    // U+0100 (see TextRows::readLatin1); and whether it is exactly latin1.
    bool latin1(int row, int position, QByteArray& out) const { return rows_.readLatin1(row, position, out); }
    bool latin1Equals(int row, int position, QByteArrayView latin1) const
    {
        return rows_.equalsLatin1(row, position, latin1);
    }
    // The same for the current row's value (checked as field(position) is).
    bool fieldLatin1(int position, QByteArray& out) const;
    bool fieldEqualsLatin1(int position, QByteArrayView latin1) const;
    bool appendUtf8(int row, int position, std::string& out) const { return rows_.appendUtf8(row, position, out); }
    bool appendRowUtf8(int row, char separator, std::string& out) const
    {
        return rows_.appendRowUtf8(row, separator, out);
    }
    // The rows from the current one on (every row before the first
    // moveNext), for readers such as tests.
    QList<QStringList> rows() const;

private:
    // Throws as field(position) does when there is no such value.
    void requireCurrent(int position) const;

    QStringList columns_;
    TextRows rows_;
    int current_ = 0;
    mutable qsizetype nextGuess_ = 0;
    mutable QStringList askedNames_; // by column: the text last found for it
    // The value last read, shared with whoever asked for it: once they let it
    // go, the next value is written into the same storage.
    mutable QString lastValue_;
    bool closed_ = false;
};

} // namespace fyear
