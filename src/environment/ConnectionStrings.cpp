#include "environment/ConnectionStrings.h"

#include <QRegularExpression>

namespace fyear::ConnectionStrings {

namespace {

const QString Mask = QStringLiteral("****");
// Secrets shorter than this are masked only where they stand alone, so that
// they do not eat into the ordinary words of the description.
constexpr qsizetype ShortSecret = 4;

QString withoutSecret(QString text, const QString& secret)
{
    if (secret.isEmpty())
        return text;
    qsizetype from = 0;
    while ((from = text.indexOf(secret, from)) >= 0) {
        const qsizetype end = from + secret.size();
        const bool alone = (from == 0 || !text[from - 1].isLetterOrNumber())
                           && (end >= text.size() || !text[end].isLetterOrNumber());
        if (secret.size() >= ShortSecret || alone) {
            text.replace(from, secret.size(), Mask);
            from += Mask.size();
        } else {
            from = end;
        }
    }
    return text;
}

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
    static const QRegularExpression item(
        QStringLiteral(R"(\b(PWD|Password)(\s*=\s*)('(?:[^']|'')*'?|"(?:[^"]|"")*"?|[^;]*))"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = description;
    out.replace(item, QStringLiteral("\\1\\2") + Mask);
    for (const QString& secret : secrets)
        out = withoutSecret(withoutSecret(out, quoted(secret)), secret);
    return out;
}

} // namespace fyear::ConnectionStrings
