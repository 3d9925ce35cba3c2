#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace fyear {

// One piece of an SQL text. Joining the texts of all tokens gives back the
// statement exactly.
struct SqlToken {
    enum Kind {
        Blank,      // white space and comments
        Word,       // keyword or plain identifier
        QuotedName, // [name], "name" or `name`
        String,     // 'text', a doubled apostrophe inside
        Hash,       // #...#, an Access date literal
        Number,
        Symbol      // operators and punctuation; <>, <=, >=, != as one
    };
    Kind kind;
    QString text;

    bool isName() const { return kind == Word || kind == QuotedName; }
    // The name without its quotes.
    QString name() const;
    // The value of a String token, its doubled apostrophes undone.
    QString stringValue() const;
    bool isWord(const char* upper) const;
    bool isSymbol(const char* symbol) const;
    bool isComparison() const;
};

// Splits SQL text into tokens, keeping quoted text intact.
class SqlTokenizer {
public:
    // hashDates: read "#...#" as one Hash token (the Access dialect).
    static QList<SqlToken> split(const QString& sql, bool hashDates);
    // The same tokens as places in sql only, [start, end), nothing copied:
    // for a reader that looks for a few of them in a long text.
    using Spans = std::function<void(SqlToken::Kind kind, qsizetype start, qsizetype end)>;
    static void scan(const QString& sql, bool hashDates, const Spans& spans);
    static QString join(const QList<SqlToken>& tokens);
    // A String token for a value, apostrophes doubled.
    static SqlToken quoted(const QString& value);
};

} // namespace fyear
