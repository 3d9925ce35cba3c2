#include "platform/odbc/OdbcConnectionString.h"

#include "platform/RunTimeError.h"
#include "platform/database/ConnectionString.h"

#include <QStringList>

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
    QStringList parts{QStringLiteral("DRIVER=") + braced(driver)};
    for (const Item& item : items) {
        if (item.value.contains(u'}') && mangledClosingBrace(driver))
            throw RunTimeError(ErrorNumber::DatabaseError,
                               QStringLiteral("The %1 contains the character \"}\", which the ODBC driver "
                                              "\"%2\" cannot receive unchanged; the connection was not "
                                              "attempted.")
                                   .arg(item.name, driver));
        parts.append(item.key + u'=' + braced(item.value));
    }
    return parts.join(u';');
}

} // namespace fyear
