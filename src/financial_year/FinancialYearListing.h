#pragma once

#include "platform/RecordSet.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QByteArray>

#include <algorithm>

#include <array>
#include <optional>
#include <string>

namespace fyear {

// The values of FinancialYear's columns, each read once from the text form
// in which the program's connections give it (see valueDates): a null as
// "", a whole number in plain digits, a date as "yyyy-MM-dd", a flag as
// "True" or "False". A cell that holds something else keeps the text the
// table stored, so that it is shown as it stands. Nothing here depends on
// the operator's short date format: only the views show a date in it.

// SessionID: a whole number, or the text the table stored where that is not
// one (a text column may hold "4 "); neither for null.
struct YearNumber {
    std::optional<qint64> number;
    QString text;

    static YearNumber of(qint64 number) { return {number, QString()}; }
    // The value a cell's text stands for.
    static YearNumber read(const QString& cellText);
    bool isNull() const { return !number && text.isEmpty(); }
    // The number in plain digits, or the text stored.
    QString toText() const { return number ? QString::number(*number) : text; }

    bool operator==(const YearNumber&) const = default;
};

// SDOFY, EDOFY, ODOFY: a day with the time of day the table gave with it, or
// the text the table stored where that is not a date; neither for null.
struct YearDate {
    QDate date;
    QTime time; // null when there is no time of day (midnight)
    QString text;

    static YearDate of(const QDate& date) { return {date, QTime(), QString()}; }
    static YearDate read(const QString& cellText);
    bool isNull() const { return !date.isValid() && text.isEmpty(); }

    bool operator==(const YearDate&) const = default;
};

// IsActive, IsFreshCounterStart, IsDatabaseBreak: True or False, or the text
// the table stored where it gave neither (a number from a column of another
// type, a word); neither for null.
struct YearFlag {
    std::optional<bool> value;
    QString text;

    static YearFlag of(bool value) { return {value, QString()}; }
    static YearFlag read(const QString& cellText);
    bool isNull() const { return !value && text.isEmpty(); }

    bool operator==(const YearFlag&) const = default;
};

// A text as the table stored it, held one byte a character when every
// character is below U+0100 (as a company code of many megabytes usually
// is), else as a QString: such a value then takes no more memory than its
// characters, and every copy shares it.
class StoredText {
public:
    StoredText() = default;
    StoredText(const QString& text); // NOLINT: a text is a stored text
    // Latin-1 bytes, one a character.
    static StoredText fromLatin1(QByteArray latin1);

    bool isEmpty() const { return wide_ ? text_.isEmpty() : latin1_.isEmpty(); }
    qsizetype size() const { return wide_ ? text_.size() : latin1_.size(); }
    qsizetype count(char16_t c) const;
    QString toString() const { return wide_ ? text_ : QString::fromLatin1(latin1_); }
    // The Latin-1 bytes, or nothing when the text holds wider characters.
    const QByteArray* latin1() const { return wide_ ? nullptr : &latin1_; }
    // Calls slice with the text in pieces of at most SliceSize characters,
    // in order: a long text is read without a QString of the whole of it.
    static constexpr qsizetype SliceSize = 16 * 1024;
    template <typename Slice>
    void forEachSlice(Slice slice) const
    {
        if (wide_) {
            // A pair of surrogates stays in one piece.
            for (qsizetype from = 0; from < text_.size();) {
                qsizetype to = std::min(from + SliceSize, text_.size());
                if (to < text_.size() && text_.at(to - 1).isHighSurrogate())
                    ++to;
                slice(QStringView(text_).sliced(from, to - from));
                from = to;
            }
            return;
        }
        QString piece;
        for (qsizetype from = 0; from < latin1_.size(); from += SliceSize) {
            piece = QString::fromLatin1(latin1_.sliced(from, std::min(SliceSize, latin1_.size() - from)));
            slice(QStringView(piece));
        }
    }

    bool operator==(const StoredText& other) const;
    bool operator==(const QString& other) const { return *this == StoredText(other); }

private:
    QByteArray latin1_;
    QString text_;
    bool wide_ = false;
};

// One row of FinancialYear: its nine columns by name, as values. Tag and
// CompanyCode are text as stored (a null reads as ""); a long company code
// is held once, shared by every row that copies it.
struct YearRow {
    YearNumber SessionID;
    YearDate SDOFY;
    YearDate EDOFY;
    YearDate ODOFY;
    QString Tag;
    YearFlag IsActive;
    StoredText CompanyCode;
    YearFlag IsFreshCounterStart;
    YearFlag IsDatabaseBreak;

    // The current row of a record set, each column found by its name.
    static YearRow read(const RecordSet& rs);
    // The same, sharing like's texts where they are the same: a row read
    // again holds no second copy of a long value that has not changed.
    static YearRow read(const RecordSet& rs, const YearRow& like);
    // The row's number and tag alone: what is kept of a row once its other
    // values, a text of many megabytes among them, are no longer needed.
    YearRow key() const;

    bool operator==(const YearRow&) const = default;
};

// Rows of FinancialYear as a query gave them (a listing's rows, a batch at a
// time): each row's nine columns are found by name in the query's columns
// once, when the rows are taken. A row is read into values when asked for;
// the views may instead show a cell straight from its text (see YearText.h).
class YearRows {
public:
    YearRows() = default;
    explicit YearRows(RecordSet rs);

    int size() const { return rows_.recordCount(); }
    YearRow at(int row) const;
    // The same, sharing like's texts where they are the same (see YearRow::read).
    YearRow at(int row, const YearRow& like) const;
    // The text form of one column of a row as the connection gave it;
    // column in the table's column order.
    QString valueText(int row, int column) const;
    // Appends that text as UTF-8; true when it holds a control character.
    bool appendValueUtf8(int row, int column, std::string& out) const;
    // A text column's value of a row, held as compactly as it can be.
    StoredText storedText(int row, int column) const;
    // The number of characters of that text.
    qsizetype valueLength(int row, int column) const { return rows_.textLength(row, position_[column]); }

private:
    RecordSet rows_;
    // Where each of the nine columns stands in the query's columns.
    std::array<int, 9> position_{};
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
    // The database type the table was read under: the dialect of the
    // delimiters a stored date text may carry and of every statement
    // written for it.
    QString dbType;
    // The active row the next year was worked out from, and its first day
    // (null when it could not be read).
    std::optional<YearRow> active;
    QDate activeStart;
    std::optional<NextYear> next;
};

} // namespace fyear
