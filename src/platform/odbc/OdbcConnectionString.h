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
    // "DRIVER={driver};SERVER={..};DATABASE={..};UID={..};PWD={..};" with
    // every value in braces, so that ";" or an apostrophe cannot break the
    // string, and every item ended by ";" (FreeTDS misreads a braced value
    // that ends the text). Throws RunTimeError when the driver cannot
    // receive a value unchanged (FreeTDS does not undo a doubled "}" inside
    // braces) or would log in otherwise than by the login name (FreeTDS
    // takes an empty one as the operating system's login).
    // encryption ("off", "request" or "require", any case; empty: the
    // driver's own default and configuration) becomes FreeTDS's
    // "Encryption=...;" or, for another driver, "Encrypt=yes;" (require) or
    // "Encrypt=no;" (off); any other value is refused with RunTimeError.
    // An empty sqlServerDriver means defaultSqlServerDriver().
    static QString from(const ConnectionString& connectionString, const QString& sqlServerDriver,
                        const QString& encryption = QString());

    // The driver that serves SQL Server strings when the settings name none:
    // on Windows "SQL Server", which every Windows has; elsewhere "FreeTDS".
    static QString defaultSqlServerDriver();

    // True when encryption says a login may only go over an encrypted
    // connection ("require").
    static bool encryptionDemanded(const QString& encryption);

    // "{value}", with "}" doubled as the ODBC rules say.
    static QString braced(const QString& value);
    // True for drivers known to keep a doubled "}" inside braces as two.
    static bool mangledClosingBrace(const QString& driver);
};

} // namespace fyear
