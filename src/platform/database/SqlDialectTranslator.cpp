/*
 * Rewrites one Access or SQL Server statement into the embedded engine's SQL. It splits the
 * statement into tokens and, for SQL Server, first removes N prefixes, table hints and @@IDENTITY.
 * It then notes the tables named after FROM, UPDATE, INTO or JOIN and asks the column lookup for
 * their columns. Access statements get their #date# literals and TRUE/FALSE words replaced. SQL
 * Server statements get a quoted value converted only when it meets a date or yes/no column, and
 * lose their dbo. prefixes. Edits are written back into the token list, so blanks and comments
 * survive the final join.
 */
#include "platform/database/SqlDialectTranslator.h"

#include "platform/RunTimeError.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <utility>

namespace fyear {

namespace {

// Every literal the translator cannot convert ends here, with the message the source database
// would give, so the caller sees one error type whichever dialect it sent.
[[noreturn]] void refuse(const QString& description)
{
    throw RunTimeError(ErrorNumber::DatabaseError, description);
}

// The indexes of the tokens that are not blanks.
QList<qsizetype> significant(const QList<SqlToken>& tokens)
{
    // Positions in this list are used everywhere below, so neighbours are found across blanks
    // while edits still land on the original token indexes.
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
    // Only the last dotted part is kept: for "dbo.[T]" the name is T and the position returned is
    // the one after [T].
    if (p >= sig.size() || !tokens[sig[p]].isName())
        return std::nullopt;
    QString name = tokens[sig[p]].name();
    ++p;
    // Each step needs a "." followed by a name; a trailing "." with nothing after it ends the loop
    // and is left outside the name.
    while (p + 1 < sig.size() && tokens[sig[p]].isSymbol(".") && tokens[sig[p + 1]].isName()) {
        name = tokens[sig[p + 1]].name();
        p += 2;
    }
    return std::make_pair(name, p);
}

bool isKeyword(const SqlToken& token)
{
    // Words that can stand next to a comparison without being a column, for example WHERE in
    // "Where = 'x'" or NULL in "'x' Is Null".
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
    // These are significant positions taken once before any edit; blanking a hint keeps the token
    // count, so they stay valid.
    const QList<qsizetype> sig = significant(tokens);
    for (qsizetype p = 0; p < sig.size(); ++p) {
        SqlToken& t = tokens[sig[p]];
        if (t.isWord("@@IDENTITY")) {
            t = {SqlToken::Word, QStringLiteral("last_insert_rowid()")};
            continue;
        }
        // A hint is only a WITH that follows a name and opens a parenthesis, as in "T With
        // (UpdLock)"; a WITH at the start of a statement is not touched.
        if (!t.isWord("WITH") || p == 0 || !tokens[sig[p - 1]].isName() || p + 1 >= sig.size()
            || !tokens[sig[p + 1]].isSymbol("("))
            continue;
        // The scan starts on the opening parenthesis, so depth becomes 1 at once and returns to 0
        // on its own closing parenthesis, past any nested ones.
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
        // Every token from WITH to the closing parenthesis becomes a blank, including the blanks
        // and comments between them, so the table name meets the next clause across spaces.
        for (qsizetype i = sig[p]; i <= sig[q]; ++i)
            tokens[i] = {SqlToken::Blank, QStringLiteral(" ")};
        // The loop's ++p then resumes after the closing parenthesis.
        p = q;
    }
}

} // namespace

SqlDialectTranslator::SqlDialectTranslator(Dialect dialect, ColumnLookup columns)
    : dialect_(dialect), columns_(std::move(columns))
{
}

SqlDialectTranslator::ColumnKind SqlDialectTranslator::kindOf(const QString& declaredType)
{
    // Declared types are matched by fragment, so "datetime2", "smalldatetime" and "TIMESTAMP" all
    // count as dates, and "bit" or "YesNo" as yes/no.
    const QString type = declaredType.trimmed().toUpper();
    // The yes/no test comes first, so a type that matches both fragments is Boolean.
    if (type.contains(QStringLiteral("BOOL")) || type.startsWith(QStringLiteral("BIT"))
        || type.contains(QStringLiteral("YESNO")) || type.contains(QStringLiteral("LOGICAL")))
        return ColumnKind::Boolean;
    if (type.contains(QStringLiteral("DATE")) || type.contains(QStringLiteral("TIME")))
        return ColumnKind::Date;
    return ColumnKind::Other;
}

std::optional<QDateTime> SqlDialectTranslator::readDateLiteral(const QString& text, bool monthFirst)
{
    // Group 1 is the date part, groups 2 to 4 are hour, minute and second, and group 5 is AM or
    // PM; a fraction of a second is matched but not kept.
    static const QRegularExpression withTime(QStringLiteral(
        "^(.*?)(?:[ T]+(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?\\s*([AaPp][Mm])?)?$"));
    const QRegularExpressionMatch m = withTime.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // For "3/4/2024 2:05 PM" the date part is "3/4/2024"; the hour becomes 14, the minute 5 and
    // the second 0.
    const QString datePart = m.captured(1).trimmed();
    QTime time(0, 0);
    if (!m.captured(2).isEmpty()) {
        int hour = m.captured(2).toInt();
        const QString half = m.captured(5).toUpper();
        // 12 PM stays 12 and 12 AM becomes 0, so "12:30 AM" is 00:30.
        if (half == u"PM" && hour < 12)
            hour += 12;
        if (half == u"AM" && hour == 12)
            hour = 0;
        time = QTime(hour, m.captured(3).toInt(), m.captured(4).isEmpty() ? 0 : m.captured(4).toInt());
        if (!time.isValid())
            return std::nullopt;
    }
    const QLocale c = QLocale::c();
    // Formats are tried in order and the first valid date wins; the C locale keeps month names in
    // English whatever the system language.
    QStringList formats = {QStringLiteral("d/MMM/yyyy"), QStringLiteral("d-MMM-yyyy"),
                           QStringLiteral("d MMM yyyy"), QStringLiteral("yyyy-M-d"), QStringLiteral("yyyyMMdd")};
    // The numeric slash form goes last: with monthFirst, "3/4/2024" is March 4, otherwise April 3.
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
    // A time of exactly midnight is left out, so a plain date stays "2024-03-04" and the engine
    // compares it with stored dates as equal text.
    if (value.time() == QTime(0, 0))
        return value.date().toString(Qt::ISODate);
    return QLocale::c().toString(value, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString SqlDialectTranslator::translate(const QString& sql) const
{
    const bool access = dialect_ == Dialect::Access;
    // The Access flag is passed to the tokenizer, since only Access has #...# date literals.
    QList<SqlToken> tokens = SqlTokenizer::split(sql, access);
    // SQL Server's N'...' is plain text to the embedded engine.
    if (!access)
        for (qsizetype i = tokens.size() - 2; i >= 0; --i)
            if (tokens[i].isWord("N") && tokens[i + 1].kind == SqlToken::String)
                tokens.removeAt(i);
    if (!access)
        dropServerOnlyWords(tokens);
    // Taken after the removals above, which change token positions.
    const QList<qsizetype> sig = significant(tokens);

    // Columns of every table the statement names, for the kind of a column.
    QHash<QString, QList<QPair<QString, QString>>> tables;
    std::optional<QString> insertTable;
    // Each table is asked for once, keyed in lower case; a table named twice keeps its first
    // lookup.
    for (qsizetype p = 0; p < sig.size(); ++p) {
        const SqlToken& t = tokens[sig[p]];
        if (t.isWord("FROM") || t.isWord("UPDATE") || t.isWord("INTO") || t.isWord("JOIN")) {
            if (auto name = tableNameAt(tokens, sig, p + 1)) {
                if (!tables.contains(name->first.toLower()))
                    tables.insert(name->first.toLower(), columns_ ? columns_(name->first) : QList<QPair<QString, QString>>());
                if (t.isWord("INTO"))
                    insertTable = name->first;
            }
        }
    }
    // Columns are matched by name alone, ignoring case, across all tables named; the first table
    // that has the column decides its kind.
    auto kindOfColumn = [&](const QString& column) {
        for (const auto& cols : std::as_const(tables))
            for (const auto& col : cols)
                if (col.first.compare(column, Qt::CaseInsensitive) == 0)
                    return kindOf(col.second);
        return ColumnKind::Other;
    };

    if (access) {
        for (qsizetype p = 0; p < sig.size(); ++p) {
            SqlToken& t = tokens[sig[p]];
            if (t.kind == SqlToken::Hash) {
                // Access reads #a/b/yyyy# month first, as in the US.
                const auto date = readDateLiteral(t.text.mid(1, t.text.size() - 2), true);
                if (!date)
                    refuse(QStringLiteral("Syntax error in date in query expression '%1'.").arg(t.text));
                t = SqlTokenizer::quoted(isoText(*date));
            } else if (t.isWord("TRUE") || t.isWord("FALSE")) {
                // A TRUE or FALSE after "." or before "(" is a member or function name, not a
                // value, and stays as it is.
                const bool member = p > 0 && tokens[sig[p - 1]].isSymbol(".");
                const bool call = p + 1 < sig.size() && tokens[sig[p + 1]].isSymbol("(");
                if (!member && !call)
                    t = {SqlToken::Number, t.isWord("TRUE") ? QStringLiteral("1") : QStringLiteral("0")};
            }
        }
        return SqlTokenizer::join(tokens);
    }

    // SQL Server: the column each quoted value meets.
    QHash<qsizetype, QString> targetColumn; // index in sig -> column
    // A quoted value takes the column on its left ("Posted = 'True'"), else the one on its right
    // ("'True' = Posted"); a keyword on either side is not a column.
    for (qsizetype p = 0; p < sig.size(); ++p) {
        if (tokens[sig[p]].kind != SqlToken::String)
            continue;
        if (p >= 2 && tokens[sig[p - 1]].isComparison() && tokens[sig[p - 2]].isName()
            && !isKeyword(tokens[sig[p - 2]]))
            targetColumn.insert(p, tokens[sig[p - 2]].name());
        else if (p + 2 < sig.size() && tokens[sig[p + 1]].isComparison() && tokens[sig[p + 2]].isName()
                 && !isKeyword(tokens[sig[p + 2]]))
            targetColumn.insert(p, tokens[sig[p + 2]].name());
    }
    // Only the first INSERT INTO with VALUES is read; every exit below leaves the loop.
    for (qsizetype p = 0; p < sig.size() && insertTable; ++p) {
        if (!tokens[sig[p]].isWord("INTO"))
            continue;
        auto name = tableNameAt(tokens, sig, p + 1);
        if (!name)
            break;
        qsizetype q = name->second;
        QStringList names;
        // With a column list, slots follow its names; "Into T (A, B)" maps slot 0 to A and slot 1
        // to B.
        if (q < sig.size() && tokens[sig[q]].isSymbol("(")) {
            ++q;
            while (q < sig.size() && !tokens[sig[q]].isSymbol(")")) {
                if (tokens[sig[q]].isName())
                    names.append(tokens[sig[q]].name());
                ++q;
            }
            ++q;
        } else {
            // Without a list, slots follow the table's columns in declared order from the lookup.
            for (const auto& col : tables.value(name->first.toLower()))
                names.append(col.first);
        }
        if (q >= sig.size() || !tokens[sig[q]].isWord("VALUES"))
            break;
        ++q;
        // Each row of values: the slots at depth 1, separated by commas.
        while (q < sig.size() && tokens[sig[q]].isSymbol("(")) {
            // Depth 1 is inside the row's own parentheses; commas inside nested calls do not end a
            // slot.
            int depth = 1;
            int slot = 0;
            QList<qsizetype> slotTokens;
            // A slot is mapped only when it is a lone quoted value, so "'a' + 'b'" or a function
            // call keeps its text.
            auto closeSlot = [&] {
                if (slotTokens.size() == 1 && tokens[sig[slotTokens[0]]].kind == SqlToken::String
                    && slot < names.size())
                    targetColumn.insert(slotTokens[0], names[slot]);
                slotTokens.clear();
            };
            ++q;
            while (q < sig.size() && depth > 0) {
                const SqlToken& t = tokens[sig[q]];
                if (t.isSymbol("("))
                    ++depth;
                else if (t.isSymbol(")"))
                    --depth;
                // A comma at depth 1 ends one slot; the row's closing parenthesis, reaching depth
                // 0, ends the last.
                if (depth == 1 && t.isSymbol(",")) {
                    closeSlot();
                    ++slot;
                } else if (depth == 0) {
                    closeSlot();
                } else {
                    slotTokens.append(q);
                }
                ++q;
            }
            // Rows of a multi-row VALUES list are separated by commas; anything else after a row
            // ends the scan.
            if (q < sig.size() && tokens[sig[q]].isSymbol(","))
                ++q;
        }
        break;
    }

    for (auto it = targetColumn.cbegin(); it != targetColumn.cend(); ++it) {
        SqlToken& t = tokens[sig[it.key()]];
        const QString value = t.stringValue();
        switch (kindOfColumn(it.value())) {
        case ColumnKind::Date: {
            // SQL Server (us_english) reads a numeric date month first.
            const auto date = readDateLiteral(value, true);
            if (!date)
                refuse(QStringLiteral("Conversion failed when converting date and/or time from character string."));
            t = SqlTokenizer::quoted(isoText(*date));
            break;
        }
        case ColumnKind::Boolean: {
            const QString word = value.trimmed();
            // Only True, False, 1 and 0 (case ignored, blanks trimmed) are accepted; 'Yes' fails
            // as SQL Server would fail it.
            if (word.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || word == u"1")
                t = {SqlToken::Number, QStringLiteral("1")};
            else if (word.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0 || word == u"0")
                t = {SqlToken::Number, QStringLiteral("0")};
            else
                refuse(QStringLiteral("Conversion failed when converting the varchar value '%1' to data type bit.")
                           .arg(value));
            break;
        }
        case ColumnKind::Other:
            break;
        }
    }

    // "dbo." owner prefixes mean nothing to the embedded engine.
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        // The scan runs over all tokens, not significant positions; the prefix and its dot are
        // emptied rather than removed, so the indexes used above stay as they were.
        if (tokens[i].isName() && tokens[i].name().compare(QStringLiteral("dbo"), Qt::CaseInsensitive) == 0
            && tokens[i + 1].isSymbol(".") && i + 2 < tokens.size() && tokens[i + 2].isName()) {
            tokens[i].text.clear();
            tokens[i + 1].text.clear();
        }
    }
    return SqlTokenizer::join(tokens);
}

} // namespace fyear
