#include "platform/odbc/OdbcConnectionString.h"

#include "platform/RunTimeError.h"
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

QString OdbcConnectionString::from(const ConnectionString& connectionString, const QString& sqlServerDriver)
{
    if (connectionString.form() != ConnectionString::Form::SqlServer)
        return connectionString.text();

    const QString driver = sqlServerDriver.trimmed().isEmpty() ? QStringLiteral("FreeTDS")
                                                                 : sqlServerDriver.trimmed();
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
    return text;
}

} // namespace fyear
