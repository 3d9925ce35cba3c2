#include "environment/ConnectionStrings.h"

#include <QRegularExpression>

namespace fyear::ConnectionStrings {

namespace {
const QString Mask = QStringLiteral("****");
// Shorter secrets would mask ordinary words of the description; the pattern
// below still catches them wherever a connection string is echoed.
constexpr qsizetype ShortestMaskedSecret = 3;
}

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
    static const QRegularExpression item(
        QStringLiteral(R"(\b(PWD|Password)(\s*=\s*)('(?:[^']|'')*'?|"(?:[^"]|"")*"?|[^;]*))"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = description;
    out.replace(item, QStringLiteral("\\1\\2") + Mask);
    for (const QString& secret : secrets) {
        if (secret.size() < ShortestMaskedSecret)
            continue;
        out.replace(quoted(secret), Mask);
        out.replace(secret, Mask);
    }
    return out;
}

} // namespace fyear::ConnectionStrings
