/*
 * Checks the SQL Server connection texts the program builds, and holds the text helpers the fuzz
 * targets use to predict what the program reads from a file. A text is parsed and its four values
 * are compared with the expected ones; then the parsed text is converted for two ODBC drivers and
 * each result is parsed back and compared again. Every property that does not hold goes to fail,
 * which stops the run, so no code after a failed check runs with bad data.
 */
#include "support/ConnectionChecks.h"

#include "platform/RunTimeError.h"
#include "platform/database/ConnectionString.h"
#include "platform/odbc/OdbcConnectionString.h"
#include "support/FuzzServices.h"

namespace fyear::fuzz {

namespace {

// Each value is put in square brackets so that blanks at either end show in a failure report.
QString describe(const QString& text, const QString& server, const QString& database, const QString& userId,
                 const QString& password)
{
    return QStringLiteral("text [%1]\nserver [%2] database [%3] login [%4] password [%5]")
        .arg(text, server, database, userId, password);
}

void checkOdbcForm(const ConnectionString& parsed, const QString& driver, const QString& server,
                   const QString& database, const QString& userId, const QString& password)
{
    QString odbc;
    try {
        // The conversion may throw. A refusal is accepted only when some value holds "}" or the
        // login is empty, and only for a driver for which mangledClosingBrace is true; any other
        // refusal fails the run.
        odbc = OdbcConnectionString::from(parsed, driver);
    } catch (const RunTimeError& e) {
        // Refused only where FreeTDS would change what it sends: a value
        // holding "}", or no login name (it would try the system's login).
        const bool brace = server.contains(u'}') || database.contains(u'}') || userId.contains(u'}')
                           || password.contains(u'}');
        FUZZ_CHECK((brace || userId.isEmpty()) && OdbcConnectionString::mangledClosingBrace(driver),
                   e.description() + u'\n' + describe(parsed.text(), server, database, userId, password));
        return;
    }
    ConnectionString back;
    try {
        // fail never returns, so back is never used unparsed.
        back = ConnectionString::parse(odbc);
    } catch (const RunTimeError&) {
        fail("the ODBC form parses", odbc);
    }
    // Requiring exactly five pairs means no value can add an item of its own: a password
    // "x;SERVER=other" that leaked out would parse as an extra pair or change SERVER.
    FUZZ_CHECK(back.value(QStringLiteral("DRIVER")) == driver && back.value(QStringLiteral("SERVER")) == server
                   && back.value(QStringLiteral("DATABASE")) == database
                   && back.value(QStringLiteral("UID")) == userId && back.value(QStringLiteral("PWD")) == password
                   && back.pairs().size() == 5,
               odbc + u'\n' + describe(parsed.text(), server, database, userId, password));
}

} // namespace

void checkSqlServerText(const QString& text, const QString& server, const QString& database,
                        const QString& userId, const QString& password)
{
    // Login and password must match exactly, while server and database are compared after trimming
    // blanks, as the parser reads unquoted values.
    ConnectionString parsed;
    try {
        parsed = ConnectionString::parse(text);
    } catch (const RunTimeError&) {
        fail("a connection text the program built parses", describe(text, server, database, userId, password));
    }
    // Server and database names stand unquoted: blanks around them are no part of them.
    FUZZ_CHECK(parsed.form() == ConnectionString::Form::SqlServer && parsed.server() == withoutBlanks(server)
                   && parsed.database() == withoutBlanks(database) && parsed.userId() == userId
                   && parsed.password() == password,
               describe(text, server, database, userId, password));
    checkOdbcForms(parsed);
}

void checkOdbcForms(const ConnectionString& parsed)
{
    // Each parsed text goes through both drivers; a text that is not SQL Server must come out of
    // the conversion unchanged.
    for (const QString& driver : {QStringLiteral("FreeTDS"), QStringLiteral("ODBC Driver 18 for SQL Server")}) {
        if (parsed.form() == ConnectionString::Form::SqlServer)
            checkOdbcForm(parsed, driver, parsed.server(), parsed.database(), parsed.userId(), parsed.password());
        else
            FUZZ_CHECK(OdbcConnectionString::from(parsed, driver) == parsed.text(), parsed.text());
    }
}

QString firstLine(const QString& text)
{
    // "NoText" is returned only for an empty text; "\nabc" gives an empty first line instead.
    if (text.isEmpty())
        return QStringLiteral("NoText");
    qsizetype end = 0;
    // The line stops at the first CR or LF, so "a\r\nb" gives "a".
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    return text.left(end);
}

QString withoutLineEndsAtEnd(const QString& text)
{
    qsizetype end = text.size();
    // Any run of CR and LF at the end is removed, e.g. "a:b\r\n\n" gives "a:b"; line ends earlier
    // in the text stay.
    while (end > 0 && (text[end - 1] == u'\r' || text[end - 1] == u'\n'))
        --end;
    return text.left(end);
}

QString withoutSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only the space character is removed, so "\t x " gives "\t x".
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

QString withoutBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Tabs count as blanks here, so "\t x " gives "x".
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace fyear::fuzz
