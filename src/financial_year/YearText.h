#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <string>

namespace fyear {

class RegionalSettings;
class YearRows;
struct YearDate;
struct YearRow;

// How the views show a year: the one place where a year's values become the
// texts the operator reads. A date is shown in the short date format of the
// regional settings, followed by " HH:mm:ss" when it has a time of day; a
// number in plain digits; a flag as "True" or "False"; a null as ""; a cell
// that holds text the table stored, and the tag and company code, as they
// stand.

// The text of one column of a row; column in the table's column order.
QString yearCellText(const YearRow& row, int column, const RegionalSettings& regional);
// The same for a row of a listing, read from its text without making the
// row's other values.
QString yearCellText(const YearRows& rows, int row, int column, const RegionalSettings& regional);
// The nine texts of a row in the table's column order.
QStringList yearCells(const YearRow& row, const RegionalSettings& regional);
// The nine texts of a listing's row appended as UTF-8, separator between
// them; true when one holds a control character (the caller then writes the
// row again another way).
bool appendYearCellsUtf8(const YearRows& rows, int row, char separator, std::string& out,
                         const RegionalSettings& regional);
// The same for a row held as values: a long company code is written from
// its own bytes, never as a QString of the whole of it.
bool appendYearCellsUtf8(const YearRow& row, char separator, std::string& out, const RegionalSettings& regional);

// A date of a year as the grid shows it.
QString shownDate(const YearDate& date, const RegionalSettings& regional);
QString shownDate(const QDate& date, const RegionalSettings& regional);

} // namespace fyear
