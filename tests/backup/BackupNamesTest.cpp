/*
 * Checks the two backup file name builders against tables of cases. A generated name is the day
 * without a leading zero, then two digits each of month, year, hour, minute and second, then
 * ".BAK". A chosen name gets ".Bak" appended unless it already ends in ".bak" in any letter case.
 */
#include "backup/BackupNames.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

TEST(BackupNames, GeneratedNameHasDayWithoutLeadingZero)
{
    struct Case { QDateTime at; const char* name; };
    // 2027-01-05 09:04:07 gives 5, 01, 27, 09, 04, 07, so "50127090407"; a two-digit day such as
    // 25 makes the name one character longer.
    const Case cases[] = {
        {QDateTime(QDate(2027, 1, 5), QTime(9, 4, 7)), "50127090407.BAK"},
        {QDateTime(QDate(2026, 12, 25), QTime(23, 59, 58)), "251226235958.BAK"},
        {QDateTime(QDate(2028, 2, 29), QTime(0, 0, 0)), "290228000000.BAK"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(generatedBackupFileName(c.at), QString::fromLatin1(c.name)) << c.name;
}

TEST(BackupNames, ChosenNameGetsBakUnlessItEndsInBakInAnyCase)
{
    struct Case { const char* chosen; const char* name; };
    // ".Bak" alone already ends in the extension; a trailing blank or anything after the extension
    // means ".Bak" is added.
    const Case cases[] = {
        {"weekly", "weekly.Bak"},
        {"test.Bak", "test.Bak"},
        {"monday.bak", "monday.bak"},
        {"MONDAY.BAK", "MONDAY.BAK"},
        {"mixed.bAk", "mixed.bAk"},
        {".Bak", ".Bak"},
        // Only the whole extension at the very end counts.
        {"weekly.Bak.old", "weekly.Bak.old.Bak"},
        {"weeklyBak", "weeklyBak.Bak"},
        {"weekly.Bak ", "weekly.Bak .Bak"},
        {"weekly.Back", "weekly.Back.Bak"},
        {"weekly.ba", "weekly.ba.Bak"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chosenBackupFileName(QString::fromLatin1(c.chosen)), QString::fromLatin1(c.name)) << c.chosen;
}

} // namespace
} // namespace fyear
