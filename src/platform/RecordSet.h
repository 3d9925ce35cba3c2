#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace fyear {

// The rows of a query, fetched whole (client-side cursor), each value already
// in its text form: a null as "", whole numbers in plain digits, dates in the
// short date format (with the time only when it is not midnight), yes/no flags
// as "True" / "False", text as stored.
class RecordSet {
public:
    RecordSet() = default;
    RecordSet(QStringList columns, QList<QStringList> rows);

    int recordCount() const { return static_cast<int>(rows_.size()); }
    // True when no current row is left (and always after close()).
    bool eof() const;
    // The current row's value by column name (case-insensitive) or position.
    // Throws RunTimeError 3265 for an unknown name or position, 3021 at EOF.
    QString field(const QString& name) const;
    QString field(int position) const;
    void moveNext();
    void close();

    const QStringList& columns() const { return columns_; }
    const QList<QStringList>& rows() const { return rows_; }

private:
    QStringList columns_;
    QList<QStringList> rows_;
    qsizetype current_ = 0;
    bool closed_ = false;
};

} // namespace fyear
