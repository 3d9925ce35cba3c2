#pragma once

#include <QString>

namespace fyear {
class ConnectionString;
}

namespace fyear::fuzz {

// The connection text of a SQL Server login, checked: it parses, and it names
// exactly the server, database, login and password it was built from; its
// ODBC form (for FreeTDS and for Microsoft's driver) names them too, or the
// ODBC form is refused for a "}" FreeTDS cannot take.
void checkSqlServerText(const QString& text, const QString& server, const QString& database,
                        const QString& userId, const QString& password);

// The ODBC form of a parsed connection text: for a SQL Server text it names
// exactly the parsed server, database, login and password (or is refused for
// a "}" that FreeTDS cannot take); any other text goes to ODBC unchanged.
void checkOdbcForms(const ConnectionString& parsed);

// The first line of a file's text as the program reads it: up to its first CR
// or LF; "NoText" for a file without any line (an empty one).
QString firstLine(const QString& text);
// The text without the CR and LF characters at its very end.
QString withoutLineEndsAtEnd(const QString& text);
// The text without spaces (only) at either end.
QString withoutSpaces(const QString& text);
// The text without blanks (spaces and tabs) at either end, as a connection
// text reads an unquoted value.
QString withoutBlanks(const QString& text);

} // namespace fyear::fuzz
