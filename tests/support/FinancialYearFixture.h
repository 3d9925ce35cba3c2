#pragma once

// A FinancialYear table written into an embedded database exactly as a test
// needs it: the table as the database maker creates it (its nine columns in
// order), or with SessionID declared another way, and rows whose cells are
// stored as the test says: typed values, the program's text forms, or odd
// values another tool would leave behind (Access's -1, the word 'TRUE', a
// null, a date column holding plain text).

#include "make_db/FinancialYearDatabase.h"
#include "platform/RegionalSettings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <ostream>
#include <utility>
#include <variant>

namespace fyear::test {

class FinancialYearFixture {
public:
    // How SessionID is declared.
    enum class SessionId {
        Plain,    // "INTEGER": the number each row is given
        Identity, // "INTEGER PRIMARY KEY AUTOINCREMENT": an identity column; a null numbers the row
        Key,      // "INTEGER PRIMARY KEY": numbers a null row too, yet is no identity column
        Text,     // "TEXT": a number given as text ('4', '4 ') stays that text
        Untyped,  // no type at all: every cell stays as it is given
    };
    // How a yes/no value given as a flag is stored.
    enum class Flags {
        OneZero,      // 1 and 0, as the database maker and the engine write them
        MinusOneZero, // -1 and 0, as Access writes them
        Words,        // the texts 'True' and 'False'
    };

    // One cell as the engine is to hold it.
    class Value {
    public:
        static Value null() { return Value(std::monostate{}); }
        static Value number(qint64 n) { return Value(n); }
        static Value real(double r) { return Value(r); }
        static Value text(const QString& t) { return Value(t); }
        // Stored as ISO text ("yyyy-MM-dd"), as the engine stores dates; an
        // invalid date is a null.
        static Value date(const QDate& d) { return d.isValid() ? Value(d) : null(); }
        // Stored as the fixture's Flags say.
        static Value flag(bool f) { return Value(f); }

        // The value as an SQL literal would give it, for messages: Null, -1,
        // 0.5, 'O''Neil', '2024-04-01', True.
        QString describe() const;

        bool operator==(const Value&) const = default;

    private:
        friend class FinancialYearFixture;
        using Held = std::variant<std::monostate, qint64, double, QString, QDate, bool>;
        explicit Value(Held held) : held_(std::move(held)) {}
        Held held_;
    };
    // The nine cells of a row, in the order of FinancialYearTable::Columns.
    using Row = QList<Value>;

    explicit FinancialYearFixture(SessionId sessionId = SessionId::Plain, Flags flags = Flags::OneZero);

    // Adds a row of typed values: dates as dates (an invalid one a null),
    // texts as texts, the three flags as flags.
    FinancialYearFixture& add(const FinancialYearRow& row);
    FinancialYearFixture& add(const QList<FinancialYearRow>& rows);
    // Adds a row of nine cells. Throws std::invalid_argument for another count.
    FinancialYearFixture& addValues(const Row& values);
    // Adds a row of nine texts in the program's text forms, each read by its
    // column's kind: "" a null; SessionID's digits a number; a date in
    // regional's short date format a date; "True" and "False" in a flag column
    // flags; anything else text, stored as it stands. So the row reads back
    // as the texts given. Throws std::invalid_argument for another count.
    FinancialYearFixture& addTexts(const QStringList& texts, const RegionalSettings& regional = RegionalSettings());

    // Stores value in the named column (one of FinancialYearTable::Columns)
    // of the row added index-th, counted from 0. Throws std::invalid_argument
    // for an unknown column or row.
    FinancialYearFixture& set(qsizetype index, const QString& column, const Value& value);
    // The same for the row added last.
    FinancialYearFixture& setLast(const QString& column, const Value& value);

    const QList<Row>& rows() const { return rows_; }

    // Writes an Access-style database file (opened through "DBQ=<path>;..."),
    // replacing any file there. Throws RunTimeError when it cannot be written.
    void writeFile(const QString& path) const;
    // Writes the database of a server folder and adds (or replaces) the login;
    // returns the database's file ("<folder>/<database>.sqlite"). Throws
    // RunTimeError when it cannot be written.
    QString writeServer(const QString& folder, const QString& database, const QString& userId,
                        const QString& password) const;

private:
    FinancialYearDatabase::SessionIdKind makerKind() const;
    // Declares SessionID as this fixture's shape and inserts every row, in one
    // transaction, into the table the maker created in the file at path.
    void fill(const QString& path) const;

    SessionId sessionId_;
    Flags flags_;
    QList<Row> rows_;
};

// Prints a value by describe() in a failed assertion.
void PrintTo(const FinancialYearFixture::Value& value, std::ostream* os);

} // namespace fyear::test
