/*
 * Checks that ensureTahoma makes Tahoma usable, bold face included, once the fonts-wine files are
 * installed. It also checks that a second call still reports success.
 */
#include "platform/qt/Fonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace fyear {
namespace {

TEST(Fonts, TahomaIsAvailableWithItsBoldFace)
{
    // If any one of the files is missing, the test is skipped rather than failed.
    for (const QString& file : wineTahomaFiles())
        if (!QFile::exists(file))
            GTEST_SKIP() << "fonts-wine is not installed";
    ASSERT_TRUE(ensureTahoma());
    EXPECT_TRUE(ensureTahoma()) << "asking again changes nothing";

    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    const QFontInfo info(font);
    EXPECT_EQ(info.family(), QStringLiteral("Tahoma"));
    EXPECT_TRUE(info.bold());
    EXPECT_TRUE(QFontDatabase::styles(QStringLiteral("Tahoma")).contains(QStringLiteral("Bold")));
}

} // namespace
} // namespace fyear
