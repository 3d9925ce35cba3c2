#include "environment/ConnectionStrings.h"

#include "platform/Secrets.h"

#include <QRegularExpression>

namespace fyear::ConnectionStrings {

namespace {

const QString Mask = QStringLiteral("****");

} // namespace

QString access(const QString& databaseFile, bool fromPathFile)
{
    return QStringLiteral("DBQ=") + databaseFile
           + (fromPathFile ? AccessTailPathFile : AccessTailProgramFolder);
}

QString sqlServer(const QString& server, const QString& database, const QString& userId,
                  const QString& password)
{
    return QStringLiteral("Provider=SQLOLEDB;Server=") + server + QStringLiteral(";Database=") + database
           + QStringLiteral(";User Id='") + quoted(userId) + QStringLiteral("';Password='")
           + quoted(password) + QStringLiteral("'");
}

QString quoted(const QString& value)
{
    QString out = value;
    out.replace(u'\'', QStringLiteral("''"));
    return out;
}

QString withoutCredentials(const QString& description, const QStringList& secrets)
{
    // ODBC strings put a value holding ";" in braces, doubling any "}" in it.
    static const QRegularExpression item(
        QStringLiteral(R"(\b(PWD|Password)(\s*=\s*)('(?:[^']|'')*'?|"(?:[^"]|"")*"?|\{(?:[^}]|\}\})*\}?|[^;]*))"),
        QRegularExpression::CaseInsensitiveOption);
    // The secrets go first: the pattern would cut a value it misreads at the
    // first ";" and leave the rest of the secret standing.
    QString out = maskSecrets(description, secrets);
    out.replace(item, QStringLiteral("\\1\\2") + Mask);
    return out;
}

} // namespace fyear::ConnectionStrings
