/*
 * Cuts SQL text into contiguous tokens in one left-to-right pass. scan reports each token as a
 * [start, end) span, and split copies those spans into SqlToken values, so join of split's result
 * rebuilds the input exactly. Quoted texts, quoted names and, with hashDates, #...# literals stay
 * whole, so nothing inside them is read as SQL.
 */
#include "engine/SqlTokenizer.h"

namespace fyear {

QString SqlToken::name() const
{
    if (kind != QuotedName || text.size() < 2)
        return text;
    // The doubled closing character is the escape inside a quoted name, so [a]]b] yields a]b. The
    // closing character is read from the token's last character.
    QString inner = text.mid(1, text.size() - 2);
    const QChar close = text.back();
    inner.replace(QString(2, close), QString(close));
    return inner;
}

QString SqlToken::stringValue() const
{
    // An unterminated string has no closing apostrophe to drop, so only the opening one is cut:
    // 'abc gives abc, while 'it''s' gives it's after the next line.
    QString inner = text.mid(1, text.endsWith(u'\'') && text.size() >= 2 ? text.size() - 2 : text.size() - 1);
    inner.replace(QStringLiteral("''"), QStringLiteral("'"));
    return inner;
}

bool SqlToken::isWord(const char* upper) const
{
    return kind == Word && text.compare(QLatin1String(upper), Qt::CaseInsensitive) == 0;
}

bool SqlToken::isSymbol(const char* symbol) const
{
    return kind == Symbol && text == QLatin1String(symbol);
}

bool SqlToken::isComparison() const
{
    return kind == Symbol
           && (text == u"=" || text == u"<>" || text == u"!=" || text == u"<" || text == u">"
               || text == u"<=" || text == u">=");
}

namespace {

bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'@';
}

bool isWordPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'$';
}

// A date literal is short and stays on one line; a "#" that closes only
// inside a later string is no literal.
bool isHashLiteral(const QString& sql, qsizetype at)
{
    // The closing # must lie within 40 characters; #1/2/2020# starting at 0 closes at 9 and
    // passes.
    const qsizetype end = sql.indexOf(u'#', at + 1);
    if (end < 0 || end - at > 40)
        return false;
    const QString inner = sql.mid(at + 1, end - at - 1);
    return !inner.contains(u'\'') && !inner.contains(u'\n');
}

} // namespace

QList<SqlToken> SqlTokenizer::split(const QString& sql, bool hashDates)
{
    QList<SqlToken> tokens;
    scan(sql, hashDates,
         [&](SqlToken::Kind kind, qsizetype start, qsizetype end) { tokens.append({kind, sql.mid(start, end - start)}); });
    return tokens;
}

void SqlTokenizer::scan(const QString& sql, bool hashDates, const Spans& spans)
{
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Each branch moves i past its token before add reports [start, i), so every character falls
    // in exactly one span.
    auto add = [&](SqlToken::Kind kind, qsizetype start) { spans(kind, start, i); };
    while (i < n) {
        const qsizetype start = i;
        const QChar c = sql[i];
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            add(SqlToken::Blank, start);
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // A -- comment stops before the line end, which then forms its own Blank token.
            while (i < n && sql[i] != u'\n')
                ++i;
            add(SqlToken::Blank, start);
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed block comment takes the rest of the text.
            i = end < 0 ? n : end + 2;
            add(SqlToken::Blank, start);
        } else if (c == u'\'') {
            ++i;
            while (i < n) {
                if (sql[i] == u'\'') {
                    // A doubled apostrophe is part of the value, not its end; with no closing
                    // apostrophe the string runs to the end of the text.
                    if (i + 1 < n && sql[i + 1] == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            add(SqlToken::String, start);
        } else if (c == u'[' || c == u'"' || c == u'`') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            ++i;
            while (i < n) {
                if (sql[i] == close) {
                    if (i + 1 < n && sql[i + 1] == close) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            add(SqlToken::QuotedName, start);
        } else if (c == u'#' && hashDates && isHashLiteral(sql, i)) {
            // isHashLiteral has just found this closing #, so the search cannot fail here.
            i = sql.indexOf(u'#', i + 1) + 1;
            add(SqlToken::Hash, start);
        } else if (isWordStart(c)) {
            while (i < n && isWordPart(sql[i]))
                ++i;
            add(SqlToken::Word, start);
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            // Digits and dots are taken greedily, so 1.2.3 is one Number.
            while (i < n && (sql[i].isDigit() || sql[i] == u'.'))
                ++i;
            if (i < n && (sql[i] == u'e' || sql[i] == u'E')) {
                qsizetype j = i + 1;
                if (j < n && (sql[j] == u'+' || sql[j] == u'-'))
                    ++j;
                // An exponent counts only when a digit follows: 2e+5 is one Number, while in 2e
                // the e starts a Word.
                if (j < n && sql[j].isDigit()) {
                    i = j;
                    while (i < n && sql[i].isDigit())
                        ++i;
                }
            }
            add(SqlToken::Number, start);
        } else {
            static const QString pairs[] = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                            QStringLiteral("!="), QStringLiteral("||"), QStringLiteral("==")};
            // Anything else is one character, or two when it begins one of the pairs, so <> stays
            // one Symbol.
            i = start + 1;
            for (const QString& p : pairs)
                if (sql.mid(start, 2) == p)
                    i = start + 2;
            add(SqlToken::Symbol, start);
        }
    }
}

QString SqlTokenizer::join(const QList<SqlToken>& tokens)
{
    QString sql;
    for (const SqlToken& token : tokens)
        sql += token.text;
    return sql;
}

SqlToken SqlTokenizer::quoted(const QString& value)
{
    QString text = value;
    text.replace(QStringLiteral("'"), QStringLiteral("''"));
    // Doubling apostrophes before wrapping makes stringValue read the token back as the same
    // value.
    return {SqlToken::String, u'\'' + text + u'\''};
}

} // namespace fyear
