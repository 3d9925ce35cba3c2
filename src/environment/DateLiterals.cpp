// Date literals of SQL text.

#include "environment/DateLiterals.h"

#include "environment/InstallationDetails.h"

namespace fyear {

namespace {

const QString sqlDatePattern = QStringLiteral("dd/MMM/yyyy");

// Blank: nothing but spaces. A tab or a line end makes the text a value.
bool isBlankText(const QString& text)
{
    for (const QChar c : text)
        if (c != u' ')
            return false;
    return true;
}

} // namespace

QChar dateDelimiter(const QString& dbType)
{
    return databaseKindOf(dbType) == DatabaseKind::SqlServer ? QChar(u'\'') : QChar(u'#');
}

QString SQLDate(const QDate& value, const QString& dbType)
{
    if (!value.isValid())
        return QString();
    const QChar delimiter = dateDelimiter(dbType);
    return delimiter + RegionalSettings::format(value, sqlDatePattern) + delimiter;
}

QString SQLDate(const QString& value, const QString& dbType, const RegionalSettings& regional)
{
    const std::optional<QDate> date = regional.readDate(value);
    return date ? SQLDate(*date, dbType) : QString();
}

QString StripDelimiter(const QString& value, const QString& dbType)
{
    if (value.isNull() || isBlankText(value))
        return QString();
    QString stripped = value;
    stripped.remove(dateDelimiter(dbType));
    return stripped;
}

} // namespace fyear
