#pragma once

#include <QString>

namespace fyear {

class ConnectionString;

// The ODBC driver that serves SQL Server strings: the name the settings give
// it and, when the driver manager says, the library registered under that
// name. Encryption is asked for in each driver's own words, so what the
// driver is decides, never the name it was registered under alone.
struct SqlServerDriver {
    enum class Kind {
        FreeTds,   // FreeTDS (libtdsodbc): "Encryption=off|request|require"
        Microsoft, // Windows' "SQL Server", Native Client, ODBC Driver N: "Encrypt=yes|no"
        Unknown,   // neither could be told: no demand for encryption can be trusted to it
    };

    QString name;
    // The driver's library (the registration's "Driver" value, or the file
    // the driver manager reports once connected); "" when unknown.
    QString library;
    Kind kind = Kind::Unknown;

    // The kind a library file name belongs to ("libtdsodbc.so",
    // "/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so", "SQLSRV32.DLL",
    // "msodbcsql18.dll"...); Unknown for any other.
    static Kind kindOfLibrary(const QString& library);
    // A driver registered as name whose library is library: the library's
    // kind when it is known; without a library, the kind its name tells
    // when that name is one the driver itself is installed under ("FreeTDS",
    // "SQL Server", "ODBC Driver 18 for SQL Server", "SQL Server Native
    // Client 11.0", or a library's own file name); Unknown otherwise.
    static SqlServerDriver of(const QString& name, const QString& library = QString());
    // How the kind is named to an operator.
    static QString kindName(Kind kind);
};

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
    // "Encryption=...;" or, for Microsoft's drivers, "Encrypt=yes;" (require)
    // or "Encrypt=no;" (off); any other value is refused with RunTimeError.
    // A driver of unknown kind is told nothing about encryption, and
    // "require" is refused for it before anything connects: it cannot be
    // told in words it is known to keep.
    static QString from(const ConnectionString& connectionString, const SqlServerDriver& driver,
                        const QString& encryption = QString());
    // The same for a driver known by its name only (SqlServerDriver::of);
    // an empty sqlServerDriver means defaultSqlServerDriver().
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
    // True for drivers known to keep a doubled "}" inside braces as two
    // (FreeTDS), by the name alone.
    static bool mangledClosingBrace(const QString& driver);
};

} // namespace fyear
