/*
 * Escapes control characters so that text can be written to a terminal without acting on it.
 * escape builds a new QString, with or without line breaks kept. appendEscapedUtf8 writes the same
 * escapes straight into a UTF-8 buffer, encoding each run of plain characters in bounded slices
 * whose ends come from sliceEnd.
 */
#include "platform/TerminalText.h"

#include <algorithm>
#include <cstdio>

namespace fyear::terminal {

namespace {

// C0 controls, DEL and the C1 range. All are at most 0x9F, so two hex digits always suffice for an
// escape.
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
        // CR is escaped even when lines are kept, since it would return the cursor and overwrite
        // the line.
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case 0:
            out += QStringLiteral("\\0");
            break;
        default:
            // For example, ESC (0x1B) becomes "\x1b", and BEL becomes "\x07".
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        }
    }
    return out;
}

} // namespace

qsizetype sliceEnd(QStringView text, qsizetype from, qsizetype size)
{
    // A size below 1 is treated as 1, so a caller looping on the result always moves forward.
    const qsizetype end = std::min(text.size(), from + std::max<qsizetype>(size, 1));
    if (end < text.size() && text[end - 1].isHighSurrogate() && text[end].isLowSurrogate())
        return end - 1 > from ? end - 1 : end + 1;
    return end;
}

void appendEscapedUtf8(QStringView text, std::string& out)
{
    // Each run of characters that need no escape is encoded a piece at a
    // time, by the very conversion the whole text's toUtf8() makes (a lone
    // surrogate included), so that out grows by what is written; an escape
    // is plain ASCII.
    constexpr qsizetype Piece = 4096;
    const auto appendRun = [&](QStringView run) {
        for (qsizetype from = 0; from < run.size();) {
            const qsizetype to = sliceEnd(run, from, Piece);
            const QByteArray piece = run.sliced(from, to - from).toUtf8();
            out.append(piece.constData(), std::size_t(piece.size()));
            from = to;
        }
    };
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (!isControl(u))
            continue;
        // The plain run before the control character is flushed first, so the output keeps the
        // text's order.
        appendRun(text.sliced(runStart, i - runStart));
        runStart = i + 1;
        switch (u) {
        case u'\t':
            out += "\\t";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case 0:
            out += "\\0";
            break;
        default: {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", unsigned(u));
            out += hex;
        }
        }
    }
    // Flushes the plain run after the last control character, or the whole text when there is
    // none.
    appendRun(text.sliced(runStart));
}

QString escaped(const QString& text)
{
    return escape(text, false);
}

QString escapedKeepingLines(const QString& text)
{
    return escape(text, true);
}

} // namespace fyear::terminal
