#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace fyear {

// A connection string of key=value pairs separated by ";", read by the usual
// rules for such strings: blanks around keys and values are dropped, a value
// may stand between ' or " (the same quote doubled inside stands for one) or,
// ODBC style, between braces ("}}" inside stands for "}").
class ConnectionString {
public:
    enum class Form { Access, SqlServer, Other };

    // Throws RunTimeError (DatabaseError) for a malformed string; the
    // description never repeats the string, which may hold a password.
    static ConnectionString parse(const QString& text);
    // The text without the blanks (spaces and tabs) the parse drops around a
    // key or an unquoted value.
    static QString trimmedBlanks(const QString& text);

    const QString& text() const { return text_; }
    const QList<QPair<QString, QString>>& pairs() const { return pairs_; }
    bool contains(const QString& key) const;
    // The value of the last pair with that key (case-insensitive), or "".
    QString value(const QString& key) const;
    // The value of the first of several alternative keys that is present.
    QString valueOf(const QStringList& keys) const;
    // The text with the value of every pair with that key (case-insensitive)
    // replaced by value, and every other character as it stood. The new value
    // is written in the quotes the old one stood in, the quote character
    // doubled inside them; an unquoted one stays unquoted when it can be read
    // back so, and goes between braces otherwise.
    QString withValue(const QString& key, const QString& value) const;

    // Access: a DBQ key or an Access driver. SQL Server: a Provider of
    // SQLOLEDB, SQLNCLI or MSOLEDBSQL. Anything else is handed to ODBC as it
    // stands.
    Form form() const;
    QString databaseFile() const;  // DBQ
    QString server() const;        // Server / Data Source / Address
    QString database() const;      // Database / Initial Catalog
    QString userId() const;        // User Id / UID
    QString password() const;      // Password / PWD


private:
    // Where a pair's value stands in the text: its first character and its
    // length, quotes included, and the opening quote ('\0' for none).
    struct ValueSpan {
        qsizetype start = 0;
        qsizetype length = 0;
        QChar quote;
    };

    QString text_;
    QList<QPair<QString, QString>> pairs_;
    QList<ValueSpan> spans_; // one per pair
};

} // namespace fyear
