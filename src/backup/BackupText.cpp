#include "backup/BackupText.h"

namespace fyear {

namespace {

QString doubled(const QString& text, QChar quote)
{
    QString out = text;
    out.replace(quote, QString(2, quote));
    return out;
}

} // namespace

QString backUpConnectionString(const QString& server, const QString& database, const QString& userId,
                               const QString& password)
{
    return QStringLiteral("Provider=SQLOLEDB;Server=") + server + QStringLiteral(";Database=") + database
           + QStringLiteral(" ;User Id='") + doubled(userId, u'\'') + QStringLiteral("' ;Password='")
           + doubled(password, u'\'') + QStringLiteral("' ");
}

QString backUpStatement(const QString& database, const QString& location, const QString& fileName)
{
    return QStringLiteral("Backup Database [") + doubled(database, u']') + QStringLiteral("] To Disk ='")
           + doubled(location + u'\\' + fileName, u'\'') + QStringLiteral("'");
}

QString withoutTrailingLineEnds(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == u'\r' || text[end - 1] == u'\n'))
        --end;
    return text.left(end);
}

QString trimmedSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

QString withSecretMasked(const QString& description, const QString& secret)
{
    if (secret.isEmpty())
        return description;
    QString out = description;
    out.replace(secret, QStringLiteral("********"));
    return out;
}

} // namespace fyear
