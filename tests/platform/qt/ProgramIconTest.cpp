#include "platform/qt/ProgramIcon.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace fyear {
namespace {

// The colour at a point given in the picture's 48 x 48 units.
QColor at(const QImage& image, qreal x, qreal y)
{
    const qreal scale = image.width() / 48.0;
    return image.pixelColor(int(x * scale), int(y * scale));
}

// The picture of packaging/fyear.svg at each size asked for: its shapes in
// their colours where they lie whole, and nothing around them.
TEST(ProgramIcon, DrawsTheDesktopEntrysPictureAtAnySizeOnNothing)
{
    const QIcon icon = programIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int side : {48, 96, 256}) {
        SCOPED_TRACE(side);
        const QPixmap pixmap = icon.pixmap(QSize(side, side));
        ASSERT_EQ(pixmap.size(), QSize(side, side));
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(at(image, 1, 1).alpha(), 0) << "outside the page";
        EXPECT_EQ(at(image, 46, 46).alpha(), 0) << "outside the page";
        EXPECT_EQ(at(image, 24, 12.5), QColor(0x34, 0x65, 0xa4)) << "the heading";
        EXPECT_EQ(at(image, 20, 24.5), QColor(0xd3, 0xd7, 0xcf)) << "a year";
        EXPECT_EQ(at(image, 20, 34.5), QColor(0xfc, 0xe9, 0x4f)) << "the next year";
        EXPECT_EQ(at(image, 20, 40.5), QColor(Qt::white)) << "the page";
        EXPECT_EQ(at(image, 14.5, 6), QColor(0x2e, 0x34, 0x36)) << "a ring";
        EXPECT_EQ(at(image, 33.5, 34.5), QColor(0x2e, 0x34, 0x36)) << "the arrow";
    }
    // The small sizes a window system asks for hold some of the page too.
    for (const int side : {16, 32}) {
        const QImage image = icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << side;
        EXPECT_EQ(image.pixelColor(side / 2, side / 2).alpha(), 255) << side;
    }
}

} // namespace
} // namespace fyear
