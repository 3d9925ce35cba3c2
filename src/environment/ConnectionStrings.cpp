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
    // ODBC strings put a value holding ";" in braces, doubling any "}" in it.
    static const QRegularExpression item(
        QStringLiteral(R"(\b(PWD|Password)(\s*=\s*)('(?:[^']|'')*'?|"(?:[^"]|"")*"?|\{(?:[^}]|\}\})*\}?|[^;]*))"),
        QRegularExpression::CaseInsensitiveOption);
    // The secrets go first: the pattern would cut a value it misreads at the
    // first ";" and leave the rest of the secret standing.
    QString out = description;
    for (const QString& secret : secrets) {
        QString braced = secret;
        braced.replace(u'}', QStringLiteral("}}"));
        // The longer written forms first, so that no tail of one is left.
        if (braced != secret)
            out = withoutSecret(out, braced);
        if (quoted(secret) != secret)
            out = withoutSecret(out, quoted(secret));
        out = withoutSecret(out, secret);
    }
    out.replace(item, QStringLiteral("\\1\\2") + Mask);
    return out;
}

} // namespace fyear::ConnectionStrings
