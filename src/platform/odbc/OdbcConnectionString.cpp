/*
 * Turns the program's own connection strings into text an ODBC driver manager accepts. Only the
 * SQL Server form is rewritten: it becomes DRIVER, SERVER, DATABASE, UID and PWD items with braced
 * values, then an encryption item in the words of the driver's kind. The kind comes from
 * SqlServerDriver::of, which lets a registered library's file name decide before the driver's
 * name; the name-only from resolves the name first and hands over to the other from. An empty
 * login or a "}" for FreeTDS, an unrecognised encryption word and "require" for a driver of
 * unknown kind all throw RunTimeError before any text is returned.
 */
#include "platform/odbc/OdbcConnectionString.h"

#include "platform/RunTimeError.h"
#include "platform/SettingsStore.h"
#include "platform/database/ConnectionString.h"

#include <QRegularExpression>

namespace fyear {

QString OdbcConnectionString::braced(const QString& value)
{
    QString escaped = value;
    // Example: "a}b" becomes "{a}}b}"; a "{" inside the value is left as it is.
    escaped.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return u'{' + escaped + u'}';
}

// Judged by the name alone; from also treats a driver as FreeTDS when its kind says so, whatever
// it is called.
bool OdbcConnectionString::mangledClosingBrace(const QString& driver)
{
    return driver.contains(QStringLiteral("FreeTDS"), Qt::CaseInsensitive)
           || driver.contains(QStringLiteral("libtdsodbc"), Qt::CaseInsensitive);
}

SqlServerDriver::Kind SqlServerDriver::kindOfLibrary(const QString& library)
{
    // The file's own name, without its folder.
    QString file = library.trimmed();
    // lastIndexOf gives -1 when neither separator occurs, so the mid starts at 0 and the whole
    // name is kept; "/usr/lib/odbc/libtdsodbc.so" leaves "libtdsodbc.so". Lowercasing lets
    // "SQLSRV32.DLL" match the lowercase patterns.
    file = file.mid(std::max(file.lastIndexOf(u'/'), file.lastIndexOf(u'\\')) + 1).toLower();
    // Anchored at both ends, so "libtdsodbc.so.0" and "tdsodbc.dll" match but a longer name that
    // merely contains tdsodbc does not.
    static const QRegularExpression freeTds(QStringLiteral("^(lib)?tdsodbc[-.0-9]*\\.(so|dll|dylib)(\\.[0-9]+)*$"));
    static const QRegularExpression microsoft(QStringLiteral(
        "^(sqlsrv32\\.dll|sqlncli[0-9]*\\.dll|msodbcsql[0-9]*\\.dll|libmsodbcsql[-.0-9]*\\.(so|dylib)(\\.[0-9]+)*)$"));
    if (freeTds.match(file).hasMatch())
        return Kind::FreeTds;
    if (microsoft.match(file).hasMatch())
        return Kind::Microsoft;
    return Kind::Unknown;
}

SqlServerDriver SqlServerDriver::of(const QString& name, const QString& library)
{
    SqlServerDriver driver{name.trimmed(), library.trimmed(), Kind::Unknown};
    // A known library decides alone, even when its kind comes out Unknown: the name is not
    // consulted then.
    if (!driver.library.isEmpty()) {
        driver.kind = kindOfLibrary(driver.library);
        return driver;
    }
    // Only the names the drivers themselves are installed under: another
    // name ("MSSQL", "Office SQL") may stand for either.
    static const QRegularExpression microsoft(
        QStringLiteral("^(SQL Server|ODBC Driver [0-9]+ for SQL Server|SQL Server Native Client [0-9.]+)$"),
        QRegularExpression::CaseInsensitiveOption);
    // "FreeTDS" must be the whole name, case ignored; a name that is itself a library file, such
    // as "libtdsodbc.so", is classed through kindOfLibrary.
    if (driver.name.compare(QStringLiteral("FreeTDS"), Qt::CaseInsensitive) == 0)
        driver.kind = Kind::FreeTds;
    else if (microsoft.match(driver.name).hasMatch())
        driver.kind = Kind::Microsoft;
    else
        driver.kind = kindOfLibrary(driver.name);
    return driver;
}

QString SqlServerDriver::kindName(Kind kind)
{
    switch (kind) {
    case Kind::FreeTds:
        return QStringLiteral("FreeTDS");
    case Kind::Microsoft:
        return QStringLiteral("Microsoft's SQL Server driver");
    case Kind::Unknown:
        break;
    }
    return QStringLiteral("a driver of unknown kind");
}

QString OdbcConnectionString::defaultSqlServerDriver()
{
#ifdef Q_OS_WIN
    return QStringLiteral("SQL Server");
#else
    return QStringLiteral("FreeTDS");
#endif
}

bool OdbcConnectionString::encryptionDemanded(const QString& encryption)
{
    // Spaces around the word and its case are ignored; "request" is not a demand.
    return encryption.trimmed().compare(QStringLiteral("require"), Qt::CaseInsensitive) == 0;
}

namespace {

// The item that tells the driver what encryption was configured; empty when
// nothing was.
QString encryptionItem(const QString& encryption, const SqlServerDriver& driver)
{
    // Trimmed and lowercased, so " Require " is taken as "require"; the refusal below still quotes
    // the setting as it was written, only trimmed.
    const QString value = encryption.trimmed().toLower();
    if (value.isEmpty())
        return QString();
    // A misspelt word throws instead of being dropped, so a mistyped setting never leaves
    // encryption silently to the driver.
    if (value != QStringLiteral("off") && value != QStringLiteral("request") && value != QStringLiteral("require"))
        throw RunTimeError(ErrorNumber::DatabaseError,
                           QStringLiteral("The setting %1/%2 holds \"%3\"; it may be off, request or require. "
                                          "The connection was not attempted.")
                               .arg(PlatformSettings::OdbcSection, PlatformSettings::SqlServerEncryptionKey,
                                    encryption.trimmed()));
    switch (driver.kind) {
    case SqlServerDriver::Kind::FreeTds:
        return QStringLiteral("Encryption=") + value + u';';
    case SqlServerDriver::Kind::Microsoft:
        // For Microsoft's drivers "request" adds no item and leaves the driver's own default: off
        // gives "Encrypt=no;", request "".
        if (value == QStringLiteral("require"))
            return QStringLiteral("Encrypt=yes;");
        return value == QStringLiteral("off") ? QStringLiteral("Encrypt=no;") : QString();
    case SqlServerDriver::Kind::Unknown:
        break;
    }
    // A driver ignores a word it does not know and logs in anyway: a demand
    // is never left to a guess.
    if (value == QStringLiteral("require"))
        throw RunTimeError(
            ErrorNumber::DatabaseError,
            QStringLiteral("Encryption is demanded (setting %1/%2 = require), but the ODBC driver \"%3\"%4 is neither "
                           "FreeTDS nor one of Microsoft's SQL Server drivers, so the program cannot tell it to "
                           "encrypt. The connection was not attempted and the password was not sent. Name the "
                           "driver by the name it is installed under (setting %1/%5), or register it so.")
                .arg(PlatformSettings::OdbcSection, PlatformSettings::SqlServerEncryptionKey, driver.name,
                     driver.library.isEmpty() ? QString() : QStringLiteral(" (library %1)").arg(driver.library),
                     PlatformSettings::SqlServerDriverKey));
    // Unknown kind with off or request: nothing is added.
    return QString();
}

} // namespace

QString OdbcConnectionString::from(const ConnectionString& connectionString, const QString& sqlServerDriver,
                                   const QString& encryption)
{
    // A name of spaces only also means the default. No library is passed, so the kind is told from
    // the name alone.
    return from(connectionString,
                SqlServerDriver::of(sqlServerDriver.trimmed().isEmpty() ? defaultSqlServerDriver() : sqlServerDriver),
                encryption);
}

QString OdbcConnectionString::from(const ConnectionString& connectionString, const SqlServerDriver& sqlServerDriver,
                                   const QString& encryption)
{
    // Other forms return before encryptionItem runs, so their encryption setting is neither
    // checked nor used.
    if (connectionString.form() != ConnectionString::Form::SqlServer)
        return connectionString.text();

    const QString driver = sqlServerDriver.name.isEmpty() ? defaultSqlServerDriver() : sqlServerDriver.name;
    struct Item {
        QString key;
        QString name; // how the value is named in a refusal
        QString value;
    };
    const QList<Item> items = {
        {QStringLiteral("SERVER"), QStringLiteral("server name"), connectionString.server()},
        {QStringLiteral("DATABASE"), QStringLiteral("database name"), connectionString.database()},
        {QStringLiteral("UID"), QStringLiteral("login name"), connectionString.userId()},
        {QStringLiteral("PWD"), QStringLiteral("password"), connectionString.password()},
    };
    // Either test is enough: a driver of unknown kind whose name contains FreeTDS or libtdsodbc
    // still gets the FreeTDS checks below.
    const bool freeTds = sqlServerDriver.kind == SqlServerDriver::Kind::FreeTds || mangledClosingBrace(driver);
    if (freeTds && connectionString.userId().isEmpty())
        throw RunTimeError(ErrorNumber::DatabaseError,
                           QStringLiteral("The login name is empty, which the ODBC driver \"%1\" cannot send as a "
                                          "server login (it tries the operating system's login instead); the "
                                          "connection was not attempted.")
                               .arg(driver));
    QString text = QStringLiteral("DRIVER=") + braced(driver) + u';';
    for (const Item& item : items) {
        // The refusal names the item ("password"), never its value. An earlier item's check cannot
        // be passed by a later one: the first value holding "}" throws.
        if (item.value.contains(u'}') && freeTds)
            throw RunTimeError(ErrorNumber::DatabaseError,
                               QStringLiteral("The %1 contains the character \"}\", which the ODBC driver "
                                              "\"%2\" cannot receive unchanged; the connection was not "
                                              "attempted.")
                                   .arg(item.name, driver));
        // Every item ends with ";": FreeTDS reads a braced value that ends
        // the text together with the closing brace and a NUL (a password
        // "abcd" reached the server as "abcd}").
        text += item.key + u'=' + braced(item.value) + u';';
    }
    // Last, because encryptionItem may throw. Example with FreeTDS, "require" and password "p;w":
    // "DRIVER={FreeTDS};SERVER={srv};DATABASE={fy};UID={sa};PWD={p;w};Encryption=require;".
    return text + encryptionItem(encryption, sqlServerDriver);
}

} // namespace fyear
