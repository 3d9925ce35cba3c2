/*
 * Splits text into lines and converts between text and Windows-1252 bytes. Decoding turns each
 * byte into one character, using kHigh for 0x80..0x9F. Encoding searches the same table in
 * reverse, so any character decoding can produce encodes back to its byte.
 */
#include "platform/Text.h"

#include <array>

namespace fyear::text {

QStringList splitLines(const QString& text)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A CR directly followed by LF ends one line, not two, because the LF is skipped; "a\r\nb"
        // gives "a","b", while "a\n\nb" gives "a","","b".
        if (c == u'\r' || c == u'\n') {
            lines << line;
            line.clear();
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            line.append(c);
        }
    }
    // A line end at the very end adds no empty line, so "a\n" gives only "a".
    if (!line.isEmpty())
        lines << line;
    return lines;
}

namespace {
// 0x80..0x9F; 0 marks the five bytes the code page leaves undefined, which are
// passed through as the control character of the same number.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}

QString decodeWindows1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Only bytes with a table entry are remapped; every other byte, including the undefined
        // ones, becomes the character of the same number.
        if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0)
            out.append(QChar(kHigh[b - 0x80]));
        else
            out.append(QChar(static_cast<char16_t>(b)));
    }
    return out;
}

QByteArray encodeWindows1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        // A character beyond the 16-bit range is one character, so one "?".
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.append('?');
            ++i;
            continue;
        }
        // These characters are their own byte: ASCII, 0xA0..0xFF and the undefined numbers that
        // decoding passes through unchanged.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF) || (u >= 0x80 && u <= 0x9F && kHigh[u - 0x80] == 0)) {
            out.append(static_cast<char>(u));
            continue;
        }
        // Table index k stands for byte 0x80+k; a character that is not found, such as a lone
        // surrogate, stays '?'.
        char mapped = '?';
        for (std::size_t k = 0; k < kHigh.size(); ++k)
            if (kHigh[k] == u) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        out.append(mapped);
    }
    return out;
}

} // namespace fyear::text
