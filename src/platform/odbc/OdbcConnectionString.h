#pragma once

#include <QString>

namespace fyear {

class ConnectionString;

// Turns the connection strings the system builds into ones an ODBC driver
// manager accepts.
class OdbcConnectionString {
public:
    // The Access form and any other non-SQL Server form go to ODBC unchanged.
    // The SQL Server form becomes
    // "DRIVER={driver};SERVER={..};DATABASE={..};UID={..};PWD={..}" with every
    // value in braces, so that ";" or an apostrophe cannot break the string.
    // Throws RunTimeError when the driver cannot receive a value unchanged
    // (FreeTDS does not undo a doubled "}" inside braces).
    static QString from(const ConnectionString& connectionString, const QString& sqlServerDriver);

    // "{value}", with "}" doubled as the ODBC rules say.
    static QString braced(const QString& value);
    // True for drivers known to keep a doubled "}" inside braces as two.
    static bool mangledClosingBrace(const QString& driver);
};

} // namespace fyear
