#pragma once

#include "platform/RecordSet.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace fyear {

// One row of FinancialYear: its nine columns by name, each as the text the
// table gives (a null as "").
struct YearRow {
    QString SessionID;
    QString SDOFY;
    QString EDOFY;
    QString ODOFY;
    QString Tag;
    QString IsActive;
    QString CompanyCode;
    QString IsFreshCounterStart;
    QString IsDatabaseBreak;

    // The nine texts in the table's column order, as the grid shows them.
    QStringList cells() const;
    // The current row of a record set, each column found by its name.
    static YearRow read(const RecordSet& rs);
    // The same, sharing like's texts where they are the same: a row read
    // again holds no second copy of a long value that has not changed.
    static YearRow read(const RecordSet& rs, const YearRow& like);
    // The text of one column, in the table's column order.
    const QString& text(int column) const;
    // The row's number and tag alone: what is kept of a row once its other
    // texts, a value of many megabytes among them, are no longer needed.
    YearRow key() const;

    bool operator==(const YearRow&) const = default;
};

// Rows of FinancialYear as a query gave them (a listing's rows, a batch at a
// time): each row's nine columns are found by name in the query's columns
// once, when the rows are taken.
class YearRows {
public:
    YearRows() = default;
    explicit YearRows(RecordSet rs);

    int size() const { return rows_.recordCount(); }
    YearRow at(int row) const;
    // The same, sharing like's texts where they are the same (see YearRow::read).
    YearRow at(int row, const YearRow& like) const;
    // The text of one column of a row; column in the table's column order.
    QString text(int row, int column) const;
    // Appends the nine cells of a row as UTF-8, separated by separator; true
    // when one holds a control character (the caller then writes the row
    // again another way).
    bool appendUtf8(int row, char separator, std::string& out) const;

private:
    RecordSet rows_;
    // Where each of the nine columns stands in the query's columns.
    std::array<int, 9> position_{};
    bool inTableOrder_ = false;
};

// The year that follows the active one: its row as it is shown and written,
// and its dates as they were worked out, read once.
struct NextYear {
    YearRow row;
    QDate start;
    QDate end;
    QDate other;
};

// What "Load Data" found: where the data is, the active row and the year
// that follows it. The rows themselves pass on to the
// view as they are read and are not kept here: a large table is held by what
// shows it, once, or by nothing at all when it is only written out.
// Everything after a load (the date guard, the rollover, the dry run, the
// scheduled run) works from this value, never from what a window shows.
struct FinancialYearListing {
    // Where the data is, as the window shows it.
    QString location;
    QString fileName;
    // The database type the table was read under: the dialect of its date
    // texts and of every statement written for it.
    QString dbType;
    // The active row the next year was worked out from, and its first day
    // (null when it could not be read).
    std::optional<YearRow> active;
    QDate activeStart;
    std::optional<NextYear> next;
};

} // namespace fyear
