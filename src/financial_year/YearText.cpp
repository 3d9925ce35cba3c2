/*
 * Turns a year's values into the texts the views show, from either a YearRow held as values or a
 * row of a YearRows listing read as text. Dates go through the regional short date format, with a
 * time added only when it is not midnight; flags become True or False; other columns pass through
 * as read. The UTF-8 appenders build a whole row with a separator between cells and report whether
 * any cell holds a control character. Where they can, they write bytes directly (a company code's
 * Latin-1 bytes, a date formatted into a buffer) rather than building a QString.
 */
#include "financial_year/YearText.h"

#include "financial_year/FinancialYearListing.h"
#include "financial_year/FinancialYearTable.h"
#include "platform/RegionalSettings.h"
#include "platform/database/ValueText.h"

#include <QLocale>

namespace fyear {

namespace {

QString timeText(const QTime& time)
{
    // The C locale keeps digits and separators fixed whatever the system locale, so 14:05:09 is
    // always written "14:05:09".
    return QLocale::c().toString(time, QStringLiteral("HH:mm:ss"));
}

QString flagText(const YearFlag& flag)
{
    // A flag with no parsed value falls back to the text it was read from.
    if (flag.value)
        return *flag.value ? QStringLiteral("True") : QStringLiteral("False");
    return flag.text;
}

bool isDateColumn(int column)
{
    return FinancialYearTable::ColumnKinds[column] == FinancialYearTable::ColumnKind::Date;
}

} // namespace

QString shownDate(const QDate& date, const RegionalSettings& regional)
{
    return regional.formatDate(date);
}

QString shownDate(const YearDate& date, const RegionalSettings& regional)
{
    // A date that could not be read is shown as the text it was read from.
    if (!date.date.isValid())
        return date.text;
    QString text = regional.formatDate(date.date);
    // Midnight counts as no time of day: a value of 00:00:00 shows as the date alone.
    if (date.time.isValid() && date.time != QTime(0, 0))
        text += u' ' + timeText(date.time);
    return text;
}

QString yearCellText(const YearRow& row, int column, const RegionalSettings& regional)
{
    using namespace FinancialYearTable;
    switch (column) {
    case SessionIdColumn:
        return row.SessionID.toText();
    case SdofyColumn:
        return shownDate(row.SDOFY, regional);
    case EdofyColumn:
        return shownDate(row.EDOFY, regional);
    case OdofyColumn:
        return shownDate(row.ODOFY, regional);
    case TagColumn:
        return row.Tag;
    case IsActiveColumn:
        return flagText(row.IsActive);
    case CompanyCodeColumn:
        return row.CompanyCode.toString();
    case IsFreshCounterStartColumn:
        return flagText(row.IsFreshCounterStart);
    // Every column index not matched above, in or out of range, shows IsDatabaseBreak.
    default:
        return flagText(row.IsDatabaseBreak);
    }
}

QString yearCellText(const YearRows& rows, int row, int column, const RegionalSettings& regional)
{
    // Every column but a date is shown in the text form it is read from: a
    // number in plain digits, a flag as True or False, other text as stored.
    QString text = rows.valueText(row, column);
    // A listing's date is parsed from its text so that it is shown exactly as a held row's date
    // would be.
    if (isDateColumn(column))
        return shownDate(YearDate::read(text), regional);
    return text;
}

QStringList yearCells(const YearRow& row, const RegionalSettings& regional)
{
    QStringList cells;
    cells.reserve(FinancialYearTable::Columns.size());
    for (int c = 0; c < FinancialYearTable::Columns.size(); ++c)
        cells << yearCellText(row, c, regional);
    return cells;
}

namespace {

// Latin-1 text to UTF-8, appended; true when it holds a control character.
bool appendLatin1AsUtf8(const char* bytes, std::size_t size, std::string& out)
{
    bool control = false;
    for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // A Latin-1 byte is the code point of the same value, so a byte of 0x80 or more becomes
        // two UTF-8 bytes: 0xE9 gives 0xC3 0xA9.
        if (byte < 0x80) {
            out += char(byte);
        } else {
            out += char(0xC0 | (byte >> 6));
            out += char(0x80 | (byte & 0x3F));
        }
        // Control means C0 (below 0x20), DEL or C1 (0x80 to 0x9F); once found, the flag stays
        // true.
        control = control || byte < 0x20 || (byte >= 0x7F && byte <= 0x9F);
    }
    return control;
}

bool appendUtf8(const QString& text, std::string& out)
{
    bool control = false;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        control = control || u < 0x20 || (u >= 0x7F && u <= 0x9F);
    }
    // toStdString writes the text as UTF-8.
    out += text.toStdString();
    return control;
}

} // namespace

bool appendYearCellsUtf8(const YearRow& row, char separator, std::string& out, const RegionalSettings& regional)
{
    bool control = false;
    for (int c = 0; c < FinancialYearTable::Columns.size(); ++c) {
        if (c > 0)
            out += separator;
        const QByteArray* latin1 = c == FinancialYearTable::CompanyCodeColumn ? row.CompanyCode.latin1() : nullptr;
        // The append comes before "|| control" so that it still runs after an earlier cell has
        // reported a control character.
        if (latin1)
            control = appendLatin1AsUtf8(latin1->constData(), std::size_t(latin1->size()), out) || control;
        else
            control = appendUtf8(yearCellText(row, c, regional), out) || control;
    }
    return control;
}

bool appendYearCellsUtf8(const YearRows& rows, int row, char separator, std::string& out,
                         const RegionalSettings& regional)
{
    bool control = false;
    for (int c = 0; c < FinancialYearTable::Columns.size(); ++c) {
        if (c > 0)
            out += separator;
        if (!isDateColumn(c)) {
            // As above, the call stands first so every cell is appended even once control is
            // already true.
            control = rows.appendValueUtf8(row, c, out) || control;
            continue;
        }
        const YearDate date = YearDate::read(rows.valueText(row, c));
        char bytes[128];
        // Only a date without a time takes the byte path; when formatDateLatin1 returns nothing,
        // the date falls through to shownDate.
        if (date.date.isValid() && !date.time.isValid()) {
            if (const auto written = regional.formatDateLatin1(date.date.year(), date.date.month(), date.date.day(),
                                                               bytes, sizeof bytes)) {
                control = appendLatin1AsUtf8(bytes, *written, out) || control;
                continue;
            }
        }
        control = appendUtf8(shownDate(date, regional), out) || control;
    }
    return control;
}

} // namespace fyear
