#include "platform/odbc/OdbcConnectionString.h"

#include "platform/RunTimeError.h"
#include "platform/SettingsStore.h"
#include "platform/database/ConnectionString.h"


namespace fyear {

QString OdbcConnectionString::braced(const QString& value)
{
    QString escaped = value;
    escaped.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return u'{' + escaped + u'}';
}

bool OdbcConnectionString::mangledClosingBrace(const QString& driver)
{
    return driver.contains(QStringLiteral("FreeTDS"), Qt::CaseInsensitive)
           || driver.contains(QStringLiteral("libtdsodbc"), Qt::CaseInsensitive);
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
    return encryption.trimmed().compare(QStringLiteral("require"), Qt::CaseInsensitive) == 0;
}

namespace {

// The item that tells the driver what encryption was configured; empty when
// nothing was.
QString encryptionItem(const QString& encryption, bool freeTds)
{
    const QString value = encryption.trimmed().toLower();
    if (value.isEmpty())
        return QString();
    if (value != QStringLiteral("off") && value != QStringLiteral("request") && value != QStringLiteral("require"))
        throw RunTimeError(ErrorNumber::DatabaseError,
                           QStringLiteral("The setting %1/%2 holds \"%3\"; it may be off, request or require. "
                                          "The connection was not attempted.")
                               .arg(PlatformSettings::OdbcSection, PlatformSettings::SqlServerEncryptionKey,
                                    encryption.trimmed()));
    if (freeTds)
        return QStringLiteral("Encryption=") + value + u';';
    if (value == QStringLiteral("require"))
        return QStringLiteral("Encrypt=yes;");
    return value == QStringLiteral("off") ? QStringLiteral("Encrypt=no;") : QString();
}

} // namespace

QString OdbcConnectionString::from(const ConnectionString& connectionString, const QString& sqlServerDriver,
                                   const QString& encryption)
{
    if (connectionString.form() != ConnectionString::Form::SqlServer)
        return connectionString.text();

    const QString driver = sqlServerDriver.trimmed().isEmpty() ? defaultSqlServerDriver() : sqlServerDriver.trimmed();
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
    const bool freeTds = mangledClosingBrace(driver);
    if (freeTds && connectionString.userId().isEmpty())
        throw RunTimeError(ErrorNumber::DatabaseError,
                           QStringLiteral("The login name is empty, which the ODBC driver \"%1\" cannot send as a "
                                          "server login (it tries the operating system's login instead); the "
                                          "connection was not attempted.")
                               .arg(driver));
    QString text = QStringLiteral("DRIVER=") + braced(driver) + u';';
    for (const Item& item : items) {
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
    return text + encryptionItem(encryption, freeTds);
}

} // namespace fyear
