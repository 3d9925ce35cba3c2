#include "backup/BackupNames.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

TEST(BackupNames, GeneratedNameHasDayWithoutLeadingZero)
{
    struct Case { QDateTime at; const char* name; };
    const Case cases[] = {
        {QDateTime(QDate(2027, 1, 5), QTime(9, 4, 7)), "50127090407.BAK"},
        {QDateTime(QDate(2026, 12, 25), QTime(23, 59, 58)), "251226235958.BAK"},
        {QDateTime(QDate(2028, 2, 29), QTime(0, 0, 0)), "290228000000.BAK"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(generatedBackupFileName(c.at), QString::fromLatin1(c.name)) << c.name;
}

} // namespace
} // namespace fyear
