#pragma once

#include "platform/RegionalSettings.h"
#include "platform/TextRows.h"

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <memory>
#include <optional>
#include <string_view>

namespace fyear {

// What a column holds, as far as reading its values as text is concerned.
enum class ColumnKind { Other, Date, Boolean };

// The text a record set holds for one value: the one rule by which every
// database engine here reads a value, so that the program sees the same text
// whichever engine serves it.
// - Null: empty.
// - A yes/no column: "True" for a number other than 0 (Access stores True as
//   -1) or the word true in any case, "False" for 0 or the word false; any
//   other text as it stands.
// - A date value, or ISO text ("yyyy-MM-dd", a time after a blank or "T"
//   optional) in a date column: the short date format, followed by
//   " HH:mm:ss" unless the time is midnight. Other text in a date column as it
//   stands.
// - A time of day: "HH:mm:ss". A true/false value: "True"/"False".
// - A whole number as its digits, also when it comes as a floating value
//   (below 1e15); other numbers with up to 15 significant digits.
// - Bytes as UTF-8 text; any other text as it stands.
QString valueText(const QVariant& value, ColumnKind kind, const RegionalSettings& regional);

// The settings under which that rule gives a date as the database orders it,
// "yyyy-MM-dd" (then " HH:mm:ss" unless the time is midnight): the form in
// which the program's own connections hold dates, so that a date is read
// back as the value it is, whatever the operator's short date format.
// Dates are shown in that format by the views alone.
const RegionalSettings& valueDates();
// The day and time of a date text in that form (blanks around it, a "T"
// before the time and a fraction of a second also taken); nothing for any
// other text, which is then not a date but text as stored.
struct ValueDate {
    QDate date;
    QTime time; // midnight when the text has none
};
std::optional<ValueDate> readValueDate(QStringView text);

// The dates of one result already shown in the short date format, so that a
// date repeated down a column is formatted once. Made for one result and one
// RegionalSettings; small, and nothing is allocated until a date is read.
class DateTextCache {
public:
    DateTextCache();
    ~DateTextCache();
    DateTextCache(const DateTextCache&) = delete;
    DateTextCache& operator=(const DateTextCache&) = delete;

    // The text kept for the ISO text iso, or an empty view.
    std::string_view find(std::string_view iso) const;
    void keep(std::string_view iso, std::string_view text);

private:
    struct Entry;
    std::unique_ptr<Entry[]> entries_;
};

// The same texts, added to a row being built, for the values an engine reads
// most: a whole number, and text in UTF-8 (size bytes, not terminated).
void addIntegerText(TextRows& row, qint64 value, ColumnKind kind);
void addUtf8Text(TextRows& row, const char* text, std::size_t size, ColumnKind kind,
                 const RegionalSettings& regional, DateTextCache* dates = nullptr);

} // namespace fyear
