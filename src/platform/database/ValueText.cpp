#include "platform/database/ValueText.h"

#include <QDateTime>
#include <QRegularExpression>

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

QString dateColumnText(const QString& text, const RegionalSettings& regional)
{
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?$"));
    const QRegularExpressionMatch m = iso.match(text.trimmed());
    if (!m.hasMatch())
        return text;
    const QDate date = QDate::fromString(m.captured(1), Qt::ISODate);
    const QTime time = m.captured(2).isEmpty()
                           ? QTime(0, 0)
                           : QTime(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    if (!date.isValid() || !time.isValid())
        return text;
    return regional.formatDateTime(QDateTime(date, time));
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
