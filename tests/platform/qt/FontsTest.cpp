#include "support/TestFonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace fyear {
namespace {

// The number of dark pixels of a line of text drawn in font.
int inkOf(const QFont& font)
{
    QImage image(400, 60, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(10, 40, QStringLiteral("Financial Year 2026"));
    painter.end();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
}

TEST(Fonts, TahomaIsAvailableAndDrawsBold)
{
    for (const QString& file : test::wineTahomaFiles())
        if (!QFile::exists(file))
            GTEST_SKIP() << "fonts-wine is not installed";
    ASSERT_TRUE(test::ensureTahoma());
    EXPECT_TRUE(test::ensureTahoma()) << "asking again changes nothing";

    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    const QFontInfo info(font);
    EXPECT_EQ(info.family(), QStringLiteral("Tahoma"));
    EXPECT_TRUE(info.bold());
    // Bold text puts clearly more ink on the page than regular text.
    QFont regular = font;
    regular.setBold(false);
    EXPECT_GT(inkOf(font), inkOf(regular) * 6 / 5);
}

} // namespace
} // namespace fyear
