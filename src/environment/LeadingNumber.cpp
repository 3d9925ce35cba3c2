#include "environment/Globel.h"

#include "platform/RunTimeError.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace fyear {

namespace {

constexpr int Overflow = 6;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

} // namespace

double leadingNumber(const QString& text)
{
    // Blanks are skipped anywhere inside the number, as the old runtime did.
    QString digits;
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && isBlank(text[i]))
            ++i;
    };
    skipBlanks();
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        digits += text[i++];
    bool seenPoint = false;
    bool seenDigit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isBlank(c))
            continue;
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            seenDigit = true;
        } else if (c == u'.' && !seenPoint) {
            digits += c;
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return 0;
    // An exponent only counts when digits follow it.
    if (i < text.size() && (text[i] == u'E' || text[i] == u'e' || text[i] == u'D' || text[i] == u'd')) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            exponent += text[j++];
        qsizetype k = j;
        while (k < text.size() && text[k].isDigit() && text[k].unicode() < 128)
            exponent += text[k++];
        if (k > j)
            digits += exponent;
    }
    return digits.toDouble();
}

std::int32_t leadingWholeNumber(const QString& text)
{
    const double value = leadingNumber(text);
    // nearbyint rounds halves to the even neighbour in the default mode.
    const double whole = std::nearbyint(value);
    if (!std::isfinite(whole) || whole > std::numeric_limits<std::int32_t>::max()
        || whole < std::numeric_limits<std::int32_t>::min())
        throw RunTimeError(Overflow, QStringLiteral("Overflow"));
    return static_cast<std::int32_t>(whole);
}

} // namespace fyear
