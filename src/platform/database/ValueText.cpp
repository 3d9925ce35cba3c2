#include "platform/database/ValueText.h"

#include <QDateTime>

#include <cmath>

namespace fyear {

namespace {

QString flagText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString numberText(double number)
{
    if (std::isfinite(number) && std::floor(number) == number && std::fabs(number) < 1e15)
        return QString::number(static_cast<qint64>(number));
    return QString::number(number, 'g', 15);
}

QString flagColumnText(const QString& text)
{
    if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return flagText(true);
    if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
        return flagText(false);
    bool isNumber = false;
    const qint64 number = text.toLongLong(&isNumber);
    return isNumber ? flagText(number != 0) : text;
}

// Reads count ASCII digits at text[at]; -1 when they are not all digits.
int digitsAt(QStringView text, qsizetype at, int count)
{
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[at + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// ISO text as the engine stores dates: "yyyy-MM-dd", optionally followed by
// " HH:mm", ":ss" and a fraction of a second (read in one pass).
QString dateColumnText(const QString& text, const RegionalSettings& regional)
{
    const QStringView t = QStringView(text).trimmed();
    const int year = digitsAt(t, 0, 4);
    const int month = digitsAt(t, 5, 2);
    const int day = digitsAt(t, 8, 2);
    if (year < 0 || month < 0 || day < 0 || t[4] != u'-' || t[7] != u'-')
        return text;
    int hour = 0, minute = 0, second = 0;
    qsizetype at = 10;
    if (at < t.size()) {
        if ((t[at] != u' ' && t[at] != u'T') || (hour = digitsAt(t, at + 1, 2)) < 0 || at + 3 >= t.size() ||
            t[at + 3] != u':' || (minute = digitsAt(t, at + 4, 2)) < 0)
            return text;
        at += 6;
        if (at < t.size()) {
            if (t[at] != u':' || (second = digitsAt(t, at + 1, 2)) < 0)
                return text;
            at += 3;
            if (at < t.size()) {
                if (t[at] != u'.' || at + 1 >= t.size())
                    return text;
                for (++at; at < t.size(); ++at)
                    if (t[at] < u'0' || t[at] > u'9')
                        return text;
            }
        }
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return text;
    // In UTC: a local time would be looked up in the time zone, for nothing.
    return regional.formatDateTime(QDateTime(date, time, Qt::UTC));
}

} // namespace

QString valueText(const QVariant& value, ColumnKind kind, const RegionalSettings& regional)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const int type = value.typeId();
    const bool isText = type == QMetaType::QString || type == QMetaType::QByteArray;
    const QString text = type == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString();
    if (kind == ColumnKind::Boolean) {
        if (isText)
            return flagColumnText(text);
        if (type == QMetaType::Double || type == QMetaType::Float)
            return flagText(value.toDouble() != 0);
        if (type != QMetaType::QDate && type != QMetaType::QDateTime && type != QMetaType::QTime)
            return flagText(value.toLongLong() != 0);
    }
    if (kind == ColumnKind::Date && isText)
        return dateColumnText(text, regional);
    switch (type) {
    case QMetaType::QDate:
        return regional.formatDate(value.toDate());
    case QMetaType::QDateTime:
        return regional.formatDateTime(value.toDateTime());
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return flagText(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return QString::number(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    default:
        return text;
    }
}

} // namespace fyear
