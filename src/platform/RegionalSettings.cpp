#include "platform/RegionalSettings.h"

#include "platform/RunTimeError.h"
#include "platform/SettingsStore.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <utility>

namespace fyear {

RegionalSettings::RegionalSettings(QString shortDateFormat) : shortDate_(std::move(shortDateFormat))
{
    if (shortDate_.trimmed().isEmpty())
        shortDate_ = DefaultShortDate;
    // Qt's date formatting takes time growing faster than the format's length.
    if (shortDate_.size() > MaxShortDateLength)
        throw RunTimeError(ErrorNumber::InvalidProcedureCall,
                           QStringLiteral("The short date format (%1 / %2 / %3) is %4 characters long; a short date "
                                          "format has at most %5 characters.")
                               .arg(PlatformSettings::Application, PlatformSettings::RegionalSection,
                                    PlatformSettings::ShortDateKey)
                               .arg(shortDate_.size())
                               .arg(MaxShortDateLength));
}

RegionalSettings RegionalSettings::fromStore(const SettingsStore& store)
{
    return RegionalSettings(store.value(PlatformSettings::Application, PlatformSettings::RegionalSection,
                                        PlatformSettings::ShortDateKey));
}

QString RegionalSettings::formatDate(const QDate& date) const
{
    return QLocale::c().toString(date, shortDate_);
}

QString RegionalSettings::formatDateTime(const QDateTime& dateTime) const
{
    QString text = formatDate(dateTime.date());
    if (dateTime.time().isValid() && dateTime.time() != QTime(0, 0))
        text += u' ' + QLocale::c().toString(dateTime.time(), QStringLiteral("HH:mm:ss"));
    return text;
}

QString RegionalSettings::format(const QDateTime& dateTime, const QString& pattern)
{
    return QLocale::c().toString(dateTime, pattern);
}

QString RegionalSettings::format(const QDate& date, const QString& pattern)
{
    return QLocale::c().toString(date, pattern);
}

namespace {

// The date part of a text that may be followed by a time of day.
QString splitOffTime(const QString& text)
{
    static const QRegularExpression time(QStringLiteral(
        "^(.*?)[ T]+\\d{1,2}:\\d{2}(:\\d{2}(\\.\\d+)?)?( ?[AaPp][Mm])?$"));
    const QRegularExpressionMatch m = time.match(text);
    return m.hasMatch() ? m.captured(1).trimmed() : text;
}

// The short date format with single-letter day and month, so that "1/4/2024"
// reads like "01/04/2024". Only runs of exactly two letters are relaxed: "MMM"
// and "MMMM" (month names) and "ddd" (day names) stay as they are.
QString relaxed(const QString& format)
{
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype j = i;
        while (j < format.size() && format[j] == c)
            ++j;
        if ((c == u'd' || c == u'M') && j - i == 2)
            out += c;
        else
            out += format.mid(i, j - i);
        i = j;
    }
    return out;
}

// True when the format writes the year with two digits ("yy" but not "yyyy").
bool hasTwoDigitYear(const QString& format)
{
    for (qsizetype i = 0; i < format.size();) {
        qsizetype j = i;
        while (j < format.size() && format[j] == format[i])
            ++j;
        if (format[i] == u'y' && j - i == 2)
            return true;
        i = j;
    }
    return false;
}

// Qt reads a two-digit year as 19xx; the usual window reads 00 to 29 as
// 2000 to 2029 and 30 to 99 as 1930 to 1999.
QDate windowed(const QDate& date)
{
    return date.year() < 1930 ? date.addYears(100) : date;
}

} // namespace

std::optional<QDate> RegionalSettings::readDate(const QString& text) const
{
    const QString trimmed = text.trimmed();
    // No date is that long; the readers below take time growing faster
    // than the text.
    if (trimmed.size() > MaxDateTextLength)
        return std::nullopt;
    const QString date = splitOffTime(trimmed);
    if (date.isEmpty())
        return std::nullopt;
    const QLocale c = QLocale::c();
    const QStringList formats = {shortDate_, relaxed(shortDate_), QStringLiteral("d/MMM/yyyy"),
                                 QStringLiteral("d-MMM-yyyy"), QStringLiteral("yyyy-M-d"),
                                 QStringLiteral("d MMM yyyy")};
    for (const QString& f : formats) {
        const QDate d = c.toDate(date, f);
        if (d.isValid())
            return hasTwoDigitYear(f) ? windowed(d) : d;
    }
    return std::nullopt;
}

QDate RegionalSettings::toDate(const QString& text) const
{
    if (auto d = readDate(text))
        return *d;
    throw RunTimeError(ErrorNumber::TypeMismatch, QStringLiteral("Type mismatch"));
}

QDate RegionalSettings::addYears(const QDate& date, int years)
{
    return date.addYears(years);
}

qint64 RegionalSettings::daysBetween(const QDate& from, const QDate& to)
{
    return from.daysTo(to);
}

} // namespace fyear
