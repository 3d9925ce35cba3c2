#include "platform/TerminalText.h"

#include <algorithm>

namespace fyear::terminal {

namespace {

bool isControl(char16_t u)
{
    return u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F);
}

bool isPlain(QStringView text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) { return isControl(c.unicode()); });
}

QString escape(const QString& text, bool keepLines)
{
    // Most text has nothing to escape: it is shared, not copied.
    if (isPlain(text))
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!isControl(u)) {
            out += c;
            continue;
        }
        switch (u) {
        case u'\t':
            out += keepLines ? QStringLiteral("\t") : QStringLiteral("\\t");
            break;
        case u'\n':
            out += keepLines ? QStringLiteral("\n") : QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case 0:
            out += QStringLiteral("\\0");
            break;
        default:
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        }
    }
    return out;
}

} // namespace

QString escaped(const QString& text)
{
    return escape(text, false);
}

QString escapedKeepingLines(const QString& text)
{
    return escape(text, true);
}

} // namespace fyear::terminal
