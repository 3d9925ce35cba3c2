#include "platform/Secrets.h"

namespace fyear {

namespace {

const QString Mask = QStringLiteral("****");
constexpr qsizetype ShortSecret = 4;

void maskForm(QString& text, const QString& secret)
{
    const bool everywhere = secret.size() >= ShortSecret;
    qsizetype from = 0;
    while ((from = text.indexOf(secret, from)) >= 0) {
        const qsizetype end = from + secret.size();
        const bool alone = (from == 0 || !text[from - 1].isLetterOrNumber())
                           && (end >= text.size() || !text[end].isLetterOrNumber());
        if (everywhere || alone) {
            text.replace(from, secret.size(), Mask);
            from += Mask.size();
        } else {
            from = end;
        }
    }
}

} // namespace

QString maskSecrets(QString text, const QStringList& secrets)
{
    for (const QString& secret : secrets) {
        if (secret.isEmpty())
            continue;
        QString braced = secret;
        braced.replace(u'}', QStringLiteral("}}"));
        QString quoted = secret;
        quoted.replace(u'\'', QStringLiteral("''"));
        // The longer written forms first, so that no tail of one is left standing.
        if (braced != secret)
            maskForm(text, braced);
        if (quoted != secret)
            maskForm(text, quoted);
        maskForm(text, secret);
    }
    return text;
}

} // namespace fyear
