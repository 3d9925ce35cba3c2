// The short date format is read once and dates are written from its pieces:
// the text is exactly what Qt writes for the same format.
#include "platform/RegionalSettings.h"
#include "platform/RunTimeError.h"

#include "support/QStringPrinter.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace fyear {
namespace {

TEST(ShortDateFormat, WritesWhatQtWrites)
{
    const char* const formats[] = {
        "dd/MM/yyyy", "d/M/yyyy",   "MM/dd/yy",        "dd-MMM-yyyy",          "d MMMM yyyy",  "dddd, d MMMM yyyy",
        "ddd dd.MM.yy", "yyyy-MM-dd", "dd/MM/yyyy 'week'", "'It''s' d MMM yyyy", "d'd'M'M'yyyy", "yyyyMMdd",
        "''dd''MM''yyyy", "yyyy年MM月dd日",
    };
    const QDate dates[] = {QDate(2024, 4, 1),  QDate(2027, 3, 31), QDate(1999, 12, 9), QDate(2000, 2, 29),
                           QDate(1905, 1, 15), QDate(9999, 12, 31), QDate(1, 1, 1),    QDate(30, 7, 4),
                           QDate(-44, 3, 15),  QDate()};
    for (const char* format : formats) {
        const RegionalSettings regional{QString::fromUtf8(format)};
        for (const QDate& date : dates)
            EXPECT_EQ(regional.formatDate(date), QLocale::c().toString(date, QString::fromUtf8(format)))
                << format << " " << date.toString(Qt::ISODate).toStdString();
    }
    // Formats Qt would write but whose dates could not be read back are not
    // taken at all.
    for (const char* format : {"dd/MM/yyyy hh:mm", "d/M/y", "dd/MM/yyyyy", "dd 'unclosed", "ddddd MMMMM yyyy",
                               "dd/MM/yyyy ap", "''dd''"})
        EXPECT_THROW(RegionalSettings{QString::fromLatin1(format)}, RunTimeError) << format;
}

} // namespace
} // namespace fyear
