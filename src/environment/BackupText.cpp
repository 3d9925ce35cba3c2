/*
 * Builds the backup window's connection string and its Backup and Restore statements by placing
 * configured names into fixed SQL Server text. Each value is escaped for the quoting it sits in.
 */
#include "environment/BackupText.h"

#include "environment/ConnectionStrings.h"

namespace fyear {

namespace {

QString doubled(const QString& text, QChar quote)
{
    QString out = text;
    // Doubling the quote character is the escape in both places it is used: a]b becomes a]]b
    // inside brackets, and o'k becomes o''k inside apostrophes.
    out.replace(quote, QString(2, quote));
    return out;
}

} // namespace

QString backUpConnectionString(const QString& server, const QString& database, const QString& userId,
                               const QString& password)
{
    return QStringLiteral("Provider=SQLOLEDB;Server=")
           + ConnectionStrings::checkedName(ConnectionStrings::ServerNameKind, server) + QStringLiteral(";Database=")
           + ConnectionStrings::checkedName(ConnectionStrings::DatabaseNameKind, database)
           + QStringLiteral(" ;User Id='") + ConnectionStrings::quoted(userId) + QStringLiteral("' ;Password='")
           + ConnectionStrings::quoted(password) + QStringLiteral("' ");
}

QString backUpStatement(const QString& database, const QString& location, const QString& fileName)
{
    // The folder and file name are joined with a backslash before escaping, so an apostrophe in
    // either one is doubled.
    return QStringLiteral("Backup Database [") + doubled(database, u']') + QStringLiteral("] To Disk ='")
           + doubled(location + u'\\' + fileName, u'\'') + QStringLiteral("'");
}

QString restoreStatement(const QString& database, const QString& file)
{
    return QStringLiteral("Restore Database [") + doubled(database, u']') + QStringLiteral("] From Disk = '")
           + doubled(file, u'\'') + QStringLiteral("' With Replace");
}

} // namespace fyear
