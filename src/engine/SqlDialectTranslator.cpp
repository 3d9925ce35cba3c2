#include "engine/SqlDialectTranslator.h"

#include "platform/RegionalSettings.h"
#include "platform/RunTimeError.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <optional>
#include <utility>

namespace fyear {

namespace {

[[noreturn]] void refuse(const QString& description)
{
    throw RunTimeError(ErrorNumber::DatabaseError, description);
}

// The indexes of the tokens that are not blanks.
QList<qsizetype> significant(const QList<SqlToken>& tokens)
{
    QList<qsizetype> result;
    for (qsizetype i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind != SqlToken::Blank)
            result.append(i);
    return result;
}

// The table named at position p of the significant tokens ("T", "[T]",
// "dbo.T"), and the position after it.
std::optional<std::pair<QString, qsizetype>> tableNameAt(const QList<SqlToken>& tokens,
                                                          const QList<qsizetype>& sig, qsizetype p)
{
    if (p >= sig.size() || !tokens[sig[p]].isName())
        return std::nullopt;
    QString name = tokens[sig[p]].name();
    ++p;
    while (p + 1 < sig.size() && tokens[sig[p]].isSymbol(".") && tokens[sig[p + 1]].isName()) {
        name = tokens[sig[p + 1]].name();
        p += 2;
    }
    return std::make_pair(name, p);
}

bool isKeyword(const SqlToken& token)
{
    static const char* const keywords[] = {"AND", "OR", "NOT", "WHERE", "SET", "SELECT", "FROM", "VALUES",
                                           "ON", "WHEN", "THEN", "ELSE", "CASE", "IS", "NULL", "LIKE", "IN"};
    if (token.kind != SqlToken::Word)
        return false;
    for (const char* k : keywords)
        if (token.isWord(k))
            return true;
    return false;
}

// What SQL Server says that the embedded engine has no words for. A table
// hint ("From T With (UpdLock, HoldLock)") asks for locks that the engine's
// write transaction already holds on the whole database, so it goes; and
// @@IDENTITY, the number the last insert of this connection gave its row,
// is the engine's last_insert_rowid().
void dropServerOnlyWords(QList<SqlToken>& tokens)
{
    const QList<qsizetype> sig = significant(tokens);
    for (qsizetype p = 0; p < sig.size(); ++p) {
        SqlToken& t = tokens[sig[p]];
        if (t.isWord("@@IDENTITY")) {
            t = {SqlToken::Word, QStringLiteral("last_insert_rowid()")};
            continue;
        }
        if (!t.isWord("WITH") || p == 0 || !tokens[sig[p - 1]].isName() || p + 1 >= sig.size()
            || !tokens[sig[p + 1]].isSymbol("("))
            continue;
        int depth = 0;
        qsizetype q = p + 1;
        for (; q < sig.size(); ++q) {
            if (tokens[sig[q]].isSymbol("("))
                ++depth;
            else if (tokens[sig[q]].isSymbol(")") && --depth == 0)
                break;
        }
        if (q >= sig.size())
            return; // unbalanced: leave it for the engine to refuse
        // A hint list holds words, never a quoted value: parentheses that do
        // are something else, and a value is never dropped.
        bool holdsValue = false;
        for (qsizetype i = sig[p]; i <= sig[q]; ++i)
            holdsValue = holdsValue || tokens[i].kind == SqlToken::String;
        if (holdsValue)
            continue;
        for (qsizetype i = sig[p]; i <= sig[q]; ++i)
            tokens[i] = {SqlToken::Blank, i == sig[p] ? QStringLiteral(" ") : QString()};
        p = q;
    }
}

// What a stored yes/no value reads as (see EmbeddedConnection): a number is
// True unless it is 0, a text is True or False when it says so in any case.
// A file written by another tool may hold Access's True (-1) or the word
// itself; a comparison must find what the grid shows as that flag.
QString readsAsFlag(const QString& column, bool flag)
{
    return flag ? QStringLiteral("(CASE WHEN typeof(%1) IN ('integer','real') THEN %1 <> 0 "
                                 "ELSE lower(%1) = 'true' END)")
                      .arg(column)
                : QStringLiteral("(CASE WHEN typeof(%1) IN ('integer','real') THEN %1 = 0 "
                                 "ELSE lower(%1) = 'false' END)")
                      .arg(column);
}

// What a stored value reads as when it is compared with a number: a number
// as it is, a text holding a number (blanks around it allowed, as SQL Server
// allows them when it converts a text to a number) as that number, any other
// text as nothing, so it matches no number. A column declared as text, or
// not declared at all, may hold SessionID 4 as '4' or '4 '; the row must be
// found as 4, as SQL Server finds it.
QString readsAsNumber(const QString& column)
{
    return QStringLiteral("(CASE WHEN typeof(%1) IN ('integer','real') THEN %1 "
                          "WHEN typeof(%1) = 'text' AND trim(%1) GLOB '*[0-9]*' "
                          "AND NOT trim(%1) GLOB '*[^0-9.+-]*' THEN CAST(trim(%1) AS NUMERIC) END)")
        .arg(column);
}

// Rewrites a comparison of a column with a number in a condition ("<column>
// = 4", "<>", "!=", "<", ">", "<=", ">=") so that it compares what the
// stored value reads as: a yes/no column against 1 or 0 (what True and
// False have become by now) matches every stored value that reads as that
// flag, any other column that is neither yes/no nor a date compares its
// value as a number. Assignments after SET stay as they are: they store the
// number given.
void matchValuesAsRead(QList<SqlToken>& tokens, const QList<qsizetype>& sig,
                       const std::function<std::optional<SqlDialectTranslator::ColumnKind>(const QString&)>& kindOfColumn)
{
    bool assigning = false;
    for (qsizetype p = 0; p < sig.size(); ++p) {
        const SqlToken& t = tokens[sig[p]];
        if (t.isWord("SET"))
            assigning = true;
        else if (t.isWord("WHERE") || t.isWord("ON") || t.isWord("HAVING") || t.isWord("WHEN") || t.isSymbol(";"))
            assigning = false;
        if (assigning || p + 2 >= sig.size() || !t.isName() || isKeyword(t))
            continue;
        if (p > 0 && tokens[sig[p - 1]].isSymbol("."))
            continue; // a member name; its qualifier is taken below
        qsizetype last = p;
        while (last + 2 < sig.size() && tokens[sig[last + 1]].isSymbol(".") && tokens[sig[last + 2]].isName())
            last += 2;
        if (last + 2 >= sig.size())
            continue;
        const SqlToken& op = tokens[sig[last + 1]];
        const SqlToken& value = tokens[sig[last + 2]];
        if (!op.isComparison() || value.kind != SqlToken::Number)
            continue;
        const auto kind = kindOfColumn(tokens[sig[last]].name());
        if (!kind || *kind == SqlDialectTranslator::ColumnKind::Date)
            continue;
        // A qualified column ("FinancialYear.IsActive") keeps its qualifier.
        QString column;
        for (qsizetype i = sig[p]; i <= sig[last]; ++i)
            column += tokens[i].text;
        if (*kind == SqlDialectTranslator::ColumnKind::Boolean) {
            const bool equal = op.isSymbol("=");
            if (!(equal || op.isSymbol("<>") || op.isSymbol("!=")) || (value.text != u"1" && value.text != u"0"))
                continue;
            const QString test = readsAsFlag(column, value.text == u"1");
            for (qsizetype i = sig[p]; i <= sig[last + 2]; ++i)
                tokens[i].text.clear();
            tokens[sig[p]].text = equal ? test : QStringLiteral("NOT ") + test;
        } else {
            for (qsizetype i = sig[p]; i <= sig[last]; ++i)
                tokens[i].text.clear();
            tokens[sig[p]].text = readsAsNumber(column);
        }
        p = last + 2;
    }
}

// The statement's text. Two quoted texts that a rewrite left side by side
// ('a'N'b' without its N, 'x'#1/1/2026# with the date rewritten) get a blank
// between them, so that they stay two texts and never run together into one
// ('a''b'); a statement as written never has two side by side.
QString joined(const QList<SqlToken>& tokens)
{
    QString text;
    const SqlToken* last = nullptr;
    for (const SqlToken& token : tokens) {
        if (token.text.isEmpty())
            continue;
        if (last && last->kind == SqlToken::String && token.kind == SqlToken::String)
            text += u' ';
        text += token.text;
        last = &token;
    }
    return text;
}

} // namespace

SqlDialectTranslator::SqlDialectTranslator(Dialect dialect, ColumnLookup columns)
    : dialect_(dialect), columns_(std::move(columns))
{
}

SqlDialectTranslator::ColumnKind SqlDialectTranslator::kindOf(const QString& declaredType)
{
    const QString type = declaredType.trimmed().toUpper();
    if (type.contains(QStringLiteral("BOOL")) || type.startsWith(QStringLiteral("BIT"))
        || type.contains(QStringLiteral("YESNO")) || type.contains(QStringLiteral("LOGICAL")))
        return ColumnKind::Boolean;
    if (type.contains(QStringLiteral("DATE")) || type.contains(QStringLiteral("TIME")))
        return ColumnKind::Date;
    return ColumnKind::Other;
}

std::optional<QDateTime> SqlDialectTranslator::readDateLiteral(const QString& text, bool monthFirst)
{
    static const QRegularExpression withTime(QStringLiteral(
        "^(.*?)(?:[ T]+(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?\\s*([AaPp][Mm])?)?$"));
    const QString trimmed = text.trimmed();
    // No date literal is that long; the expression takes time growing faster
    // than the text.
    if (trimmed.size() > RegionalSettings::MaxDateTextLength)
        return std::nullopt;
    const QRegularExpressionMatch m = withTime.match(trimmed);
    if (!m.hasMatch())
        return std::nullopt;
    const QString datePart = m.captured(1).trimmed();
    QTime time(0, 0);
    if (!m.captured(2).isEmpty()) {
        int hour = m.captured(2).toInt();
        const QString half = m.captured(5).toUpper();
        if (half == u"PM" && hour < 12)
            hour += 12;
        if (half == u"AM" && hour == 12)
            hour = 0;
        time = QTime(hour, m.captured(3).toInt(), m.captured(4).isEmpty() ? 0 : m.captured(4).toInt());
        if (!time.isValid())
            return std::nullopt;
    }
    const QLocale c = QLocale::c();
    QStringList formats = {QStringLiteral("d/MMM/yyyy"), QStringLiteral("d-MMM-yyyy"),
                           QStringLiteral("d MMM yyyy"), QStringLiteral("yyyy-M-d"), QStringLiteral("yyyyMMdd")};
    formats.append(monthFirst ? QStringLiteral("M/d/yyyy") : QStringLiteral("d/M/yyyy"));
    for (const QString& format : formats) {
        const QDate date = c.toDate(datePart, format);
        if (date.isValid())
            return QDateTime(date, time);
    }
    return std::nullopt;
}

QString SqlDialectTranslator::isoText(const QDateTime& value)
{
    if (value.time() == QTime(0, 0))
        return value.date().toString(Qt::ISODate);
    return QLocale::c().toString(value, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {

// A statement being rewritten: its tokens, and the indexes of those that are
// not blanks (the positions every step counts in).
struct Statement {
    QList<SqlToken> tokens;
    QList<qsizetype> sig;

    SqlToken& at(qsizetype p) { return tokens[sig[p]]; }
    const SqlToken& at(qsizetype p) const { return tokens[sig[p]]; }
    qsizetype size() const { return sig.size(); }
};

using Columns = QList<QPair<QString, QString>>;
// The columns of each table the statement names, by the table's name in
// lower case.
using Tables = QHash<QString, Columns>;
// The column that a quoted value meets, by the value's position.
using ValueColumns = QHash<qsizetype, QString>;

Statement tokenize(const QString& sql, SqlDialectTranslator::Dialect dialect)
{
    const bool access = dialect == SqlDialectTranslator::Dialect::Access;
    Statement statement{SqlTokenizer::split(sql, access), {}};
    // SQL Server's N'...' is plain text to the embedded engine.
    if (!access)
        for (qsizetype i = statement.tokens.size() - 2; i >= 0; --i)
            if (statement.tokens[i].isWord("N") && statement.tokens[i + 1].kind == SqlToken::String)
                statement.tokens.removeAt(i);
    if (!access)
        dropServerOnlyWords(statement.tokens);
    statement.sig = significant(statement.tokens);
    return statement;
}

// Access: #date# literals (read month first, as Access does) become ISO
// text, and the words True and False become 1 and 0 unless they name a
// member or a function.
void rewriteAccessLiterals(Statement& statement)
{
    for (qsizetype p = 0; p < statement.size(); ++p) {
        SqlToken& t = statement.at(p);
        if (t.kind == SqlToken::Hash) {
            const auto date = SqlDialectTranslator::readDateLiteral(t.text.mid(1, t.text.size() - 2), true);
            if (!date)
                refuse(QStringLiteral("Syntax error in date in query expression '%1'.").arg(t.text));
            t = SqlTokenizer::quoted(SqlDialectTranslator::isoText(*date));
        } else if (t.isWord("TRUE") || t.isWord("FALSE")) {
            const bool member = p > 0 && statement.at(p - 1).isSymbol(".");
            const bool call = p + 1 < statement.size() && statement.at(p + 1).isSymbol("(");
            if (!member && !call)
                t = {SqlToken::Number, t.isWord("TRUE") ? QStringLiteral("1") : QStringLiteral("0")};
        }
    }
}

// The columns of every table named after FROM, UPDATE, INTO or JOIN.
Tables lookUpTables(const Statement& statement, const SqlDialectTranslator::ColumnLookup& lookup)
{
    Tables tables;
    for (qsizetype p = 0; p < statement.size(); ++p) {
        const SqlToken& t = statement.at(p);
        if (!t.isWord("FROM") && !t.isWord("UPDATE") && !t.isWord("INTO") && !t.isWord("JOIN"))
            continue;
        if (const auto name = tableNameAt(statement.tokens, statement.sig, p + 1))
            if (!tables.contains(name->first.toLower()))
                tables.insert(name->first.toLower(), lookup ? lookup(name->first) : Columns());
    }
    return tables;
}

// Quoted values compared with, or assigned to, a column: "Col = 'x'" and
// "'x' = Col".
void findComparedColumns(const Statement& statement, ValueColumns& columns)
{
    for (qsizetype p = 0; p < statement.size(); ++p) {
        if (statement.at(p).kind != SqlToken::String)
            continue;
        if (p >= 2 && statement.at(p - 1).isComparison() && statement.at(p - 2).isName()
            && !isKeyword(statement.at(p - 2)))
            columns.insert(p, statement.at(p - 2).name());
        else if (p + 2 < statement.size() && statement.at(p + 1).isComparison() && statement.at(p + 2).isName()
                 && !isKeyword(statement.at(p + 2)))
            columns.insert(p, statement.at(p + 2).name());
    }
}

// Quoted values that stand alone in a slot of "Insert into T (cols) values
// (...), (...)", with the column of their slot (every column of the table, in
// order, when the statement names none).
void findInsertedColumns(const Statement& statement, const Tables& tables, ValueColumns& columns)
{
    qsizetype p = 0;
    while (p < statement.size() && !statement.at(p).isWord("INTO"))
        ++p;
    if (p == statement.size())
        return;
    const auto table = tableNameAt(statement.tokens, statement.sig, p + 1);
    if (!table)
        return;
    qsizetype q = table->second;
    QStringList names;
    if (q < statement.size() && statement.at(q).isSymbol("(")) {
        for (++q; q < statement.size() && !statement.at(q).isSymbol(")"); ++q)
            if (statement.at(q).isName())
                names.append(statement.at(q).name());
        ++q;
    } else {
        for (const auto& column : tables.value(table->first.toLower()))
            names.append(column.first);
    }
    if (q >= statement.size() || !statement.at(q).isWord("VALUES"))
        return;
    ++q;
    // Each row of values: the slots at depth 1, separated by commas.
    while (q < statement.size() && statement.at(q).isSymbol("(")) {
        int depth = 1;
        int slot = 0;
        QList<qsizetype> slotTokens;
        const auto closeSlot = [&] {
            if (slotTokens.size() == 1 && statement.at(slotTokens[0]).kind == SqlToken::String
                && slot < names.size())
                columns.insert(slotTokens[0], names[slot]);
            slotTokens.clear();
        };
        for (++q; q < statement.size() && depth > 0; ++q) {
            const SqlToken& t = statement.at(q);
            if (t.isSymbol("("))
                ++depth;
            else if (t.isSymbol(")"))
                --depth;
            if (depth == 1 && t.isSymbol(",")) {
                closeSlot();
                ++slot;
            } else if (depth == 0) {
                closeSlot();
            } else {
                slotTokens.append(q);
            }
        }
        if (q < statement.size() && statement.at(q).isSymbol(","))
            ++q;
    }
}

// The kind of a column of a table the statement names; nothing for a name
// that is no such column.
std::optional<SqlDialectTranslator::ColumnKind> declaredKindOf(const Tables& tables, const QString& column)
{
    for (const auto& columns : tables)
        for (const auto& c : columns)
            if (c.first.compare(column, Qt::CaseInsensitive) == 0)
                return SqlDialectTranslator::kindOf(c.second);
    return std::nullopt;
}

SqlDialectTranslator::ColumnKind kindOfColumn(const Tables& tables, const QString& column)
{
    return declaredKindOf(tables, column).value_or(SqlDialectTranslator::ColumnKind::Other);
}

// SQL Server converts a quoted value that meets a date or yes/no column; the
// embedded engine is given the converted value. A value SQL Server could not
// convert is refused in its words.
void convertQuotedValues(Statement& statement, const ValueColumns& columns, const Tables& tables)
{
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        SqlToken& t = statement.at(it.key());
        const QString value = t.stringValue();
        switch (kindOfColumn(tables, it.value())) {
        case SqlDialectTranslator::ColumnKind::Date: {
            // SQL Server (us_english) reads a numeric date month first.
            const auto date = SqlDialectTranslator::readDateLiteral(value, true);
            if (!date)
                refuse(QStringLiteral("Conversion failed when converting date and/or time from character string."));
            t = SqlTokenizer::quoted(SqlDialectTranslator::isoText(*date));
            break;
        }
        case SqlDialectTranslator::ColumnKind::Boolean: {
            const QString word = value.trimmed();
            if (word.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || word == u"1")
                t = {SqlToken::Number, QStringLiteral("1")};
            else if (word.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0 || word == u"0")
                t = {SqlToken::Number, QStringLiteral("0")};
            else
                refuse(QStringLiteral("Conversion failed when converting the varchar value '%1' to data type bit.")
                           .arg(value));
            break;
        }
        case SqlDialectTranslator::ColumnKind::Other:
            break;
        }
    }
}

// "dbo." owner prefixes mean nothing to the embedded engine.
void dropOwnerPrefixes(Statement& statement)
{
    QList<SqlToken>& tokens = statement.tokens;
    for (qsizetype i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens[i].isName() && tokens[i].name().compare(QStringLiteral("dbo"), Qt::CaseInsensitive) == 0
            && tokens[i + 1].isSymbol(".") && tokens[i + 2].isName()) {
            tokens[i].text.clear();
            tokens[i + 1].text.clear();
        }
    }
}

} // namespace

QString SqlDialectTranslator::translate(const QString& sql) const
{
    Statement statement = tokenize(sql, dialect_);
    const Tables tables = lookUpTables(statement, columns_);
    const auto kindOf = [&tables](const QString& column) { return declaredKindOf(tables, column); };
    if (dialect_ == Dialect::Access) {
        rewriteAccessLiterals(statement);
        matchValuesAsRead(statement.tokens, statement.sig, kindOf);
        return joined(statement.tokens);
    }
    ValueColumns valueColumns;
    findComparedColumns(statement, valueColumns);
    findInsertedColumns(statement, tables, valueColumns);
    convertQuotedValues(statement, valueColumns, tables);
    matchValuesAsRead(statement.tokens, statement.sig, kindOf);
    dropOwnerPrefixes(statement);
    return joined(statement.tokens);
}

} // namespace fyear
