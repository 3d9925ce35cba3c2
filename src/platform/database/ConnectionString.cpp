/*
 * Parses a connection string into ordered key/value pairs, recording for each value where it stood
 * in the text and which quote enclosed it. Lookups compare keys case-insensitively. The alias
 * lists let server, database, user and password be found under any of their usual names. withValue
 * rewrites values in place using the recorded spans. form() classifies the string from its
 * Provider, DBQ and Driver keys, and any malformed input throws one fixed description.
 */
#include "platform/database/ConnectionString.h"

#include "platform/RunTimeError.h"

namespace fyear {

namespace {

// Only spaces and tabs count as blanks: a line break that reached a value
// (a settings file ending with one) stays part of it, so the database named
// with it is not found rather than silently another one.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

// A line break is not trimmed: "\t a b \n" gives "a b \n", because the end stops at the '\n'.
QString ConnectionString::trimmedBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

namespace {

[[noreturn]] void malformed()
{
    // One description for every fault, naming no part of the string.
    throw RunTimeError(ErrorNumber::DatabaseError,
                       QStringLiteral("Format of the initialization string does not conform to the "
                                      "OLE DB rules for such strings."));
}

const QStringList ServerKeys = {QStringLiteral("Server"), QStringLiteral("Data Source"),
                                QStringLiteral("Address"), QStringLiteral("Addr")};
const QStringList DatabaseKeys = {QStringLiteral("Database"), QStringLiteral("Initial Catalog")};
const QStringList UserKeys = {QStringLiteral("User Id"), QStringLiteral("UID"), QStringLiteral("User")};
const QStringList PasswordKeys = {QStringLiteral("Password"), QStringLiteral("PWD")};

} // namespace

// Each pass skips blanks and stray semicolons, so ";;" segments are allowed. It then reads a key
// up to '=' and a quoted or bare value. A segment without '=', or with an empty key, is malformed.
ConnectionString ConnectionString::parse(const QString& text)
{
    ConnectionString result;
    result.text_ = text;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && (isBlank(text[i]) || text[i] == u';'))
            ++i;
        if (i >= n)
            break;
        const qsizetype keyStart = i;
        while (i < n && text[i] != u'=' && text[i] != u';')
            ++i;
        if (i >= n || text[i] != u'=')
            malformed();
        const QString key = trimmedBlanks(text.mid(keyStart, i - keyStart));
        if (key.isEmpty())
            malformed();
        ++i; // '='
        while (i < n && isBlank(text[i]))
            ++i;
        QString value;
        ValueSpan span;
        // Quoting is recognised only at the first non-blank character of a value; a quote later in
        // a bare value is ordinary text.
        if (i < n && (text[i] == u'\'' || text[i] == u'"' || text[i] == u'{')) {
            const QChar open = text[i];
            span.start = i;
            span.quote = open;
            const QChar close = open == u'{' ? QChar(u'}') : open;
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == close) {
                    // A doubled closer stands for one, so {a}}b} gives the value a}b.
                    if (i + 1 < n && text[i + 1] == close) {
                        value += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text[i++];
            }
            if (!closed)
                malformed();
            // The span includes both quotes, so withValue replaces them along with the value.
            span.length = i - span.start;
            while (i < n && isBlank(text[i]))
                ++i;
            // Only blanks may follow the closing quote before ';' or the end, so 'a'b is
            // malformed.
            if (i < n && text[i] != u';')
                malformed();
        } else {
            const qsizetype valueStart = i;
            while (i < n && text[i] != u';')
                ++i;
            // A bare value runs to the next ';' and so cannot hold one; "Key=;" gives an empty
            // value.
            value = trimmedBlanks(text.mid(valueStart, i - valueStart));
            // Blanks before the value were passed over above; those after it
            // are not part of its place.
            span.start = valueStart;
            span.length = value.size();
        }
        // Duplicate keys are all kept in order, and pairs_ and spans_ grow together so that one
        // index fits both.
        result.pairs_.append({key, value});
        result.spans_.append(span);
    }
    return result;
}

bool ConnectionString::contains(const QString& key) const
{
    for (const auto& pair : pairs_)
        if (pair.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Every pair is scanned so that the last duplicate wins: "UID=a;UID=b" gives b.
QString ConnectionString::value(const QString& key) const
{
    QString found;
    for (const auto& pair : pairs_)
        if (pair.first.compare(key, Qt::CaseInsensitive) == 0)
            found = pair.second;
    return found;
}

QString ConnectionString::valueOf(const QStringList& keys) const
{
    for (const QString& key : keys)
        if (contains(key))
            return value(key);
    return QString();
}

namespace {

// value as it stands in a connection text after a key's "=", in the quotes
// given ('\0': unquoted when it reads back the same, in braces otherwise).
QString written(const QString& value, QChar quote)
{
    // For example, "a;b" would split at ';' if left bare, so it is written {a;b}.
    if (quote.isNull()) {
        const bool bare = !value.contains(u';') && ConnectionString::trimmedBlanks(value) == value
                          && !value.startsWith(u'\'') && !value.startsWith(u'"') && !value.startsWith(u'{');
        if (bare)
            return value;
        quote = u'{';
    }
    const QChar close = quote == u'{' ? QChar(u'}') : quote;
    QString inside = value;
    inside.replace(close, QString(2, close));
    return quote + inside + close;
}

} // namespace

QString ConnectionString::withValue(const QString& key, const QString& value) const
{
    QString text = text_;
    // From the last pair back, so that the places of the earlier ones hold.
    for (qsizetype p = pairs_.size() - 1; p >= 0; --p)
        if (pairs_[p].first.compare(key, Qt::CaseInsensitive) == 0)
            text.replace(spans_[p].start, spans_[p].length, written(value, spans_[p].quote));
    return text;
}

ConnectionString::Form ConnectionString::form() const
{
    // SQL Server is tested first, so a string with such a Provider and a DBQ counts as SqlServer.
    // The prefix match accepts forms like SQLOLEDB.1.
    const QString provider = value(QStringLiteral("Provider"));
    if (provider.startsWith(QStringLiteral("SQLOLEDB"), Qt::CaseInsensitive)
        || provider.startsWith(QStringLiteral("SQLNCLI"), Qt::CaseInsensitive)
        || provider.startsWith(QStringLiteral("MSOLEDBSQL"), Qt::CaseInsensitive))
        return Form::SqlServer;
    if (contains(QStringLiteral("DBQ"))
        || value(QStringLiteral("Driver")).contains(QStringLiteral("Microsoft Access"), Qt::CaseInsensitive))
        return Form::Access;
    return Form::Other;
}

QString ConnectionString::databaseFile() const
{
    return value(QStringLiteral("DBQ"));
}

// These accessors go through valueOf, so the alias earliest in the list wins, wherever it stands
// in the text.
QString ConnectionString::server() const
{
    return valueOf(ServerKeys);
}

QString ConnectionString::database() const
{
    return valueOf(DatabaseKeys);
}

QString ConnectionString::userId() const
{
    return valueOf(UserKeys);
}

QString ConnectionString::password() const
{
    return valueOf(PasswordKeys);
}

} // namespace fyear
