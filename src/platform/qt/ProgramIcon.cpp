/*
 * Draws the program icon in code. An icon engine paints rounded rectangles and an arrow path in a
 * square of 48 units, scaled to whatever rectangle it is given. Its pixmap method renders that
 * same painting onto a transparent pixmap of the requested size. programIcon hands a new engine to
 * QIcon, which takes it over, and clone makes a fresh engine because the engine holds no state.
 */
#include "platform/qt/ProgramIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace fyear {

namespace {

// packaging/fyear.svg, shape by shape, in its 48 x 48 units.
class ProgramIconEngine final : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        constexpr qreal side = 48;
        const QColor ink(0x2e, 0x34, 0x36);
        // The save here and the restore at the end give the caller back its painter with the pen,
        // brush, hints and transform it had.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Translating before scaling keeps the offset in device pixels: for a 96 x 96 rectangle
        // the factor is 2, so the page box {5, 8, 38, 35} covers pixels 10,16 to 86,86.
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / side, rect.height() / side);

        const auto roundedRect = [painter](QRectF box, qreal radius, const QColor& fill, const QPen& pen) {
            painter->setPen(pen);
            painter->setBrush(fill);
            painter->drawRoundedRect(box, radius, radius);
        };
        const QPen outline(ink, 2);
        roundedRect({5, 8, 38, 35}, 3, Qt::white, outline);            // the page
        roundedRect({5, 8, 38, 9}, 3, QColor(0x34, 0x65, 0xa4), outline); // its heading
        roundedRect({13, 4, 3, 8}, 1, ink, Qt::NoPen);                  // the rings
        roundedRect({32, 4, 3, 8}, 1, ink, Qt::NoPen);
        roundedRect({10, 21, 28, 7}, 0, QColor(0xd3, 0xd7, 0xcf), Qt::NoPen); // a year
        roundedRect({10, 31, 28, 7}, 0, QColor(0xfc, 0xe9, 0x4f), QPen(QColor(0xc4, 0xa0, 0x00), 1)); // the next

        // The arrow is an open path: a shaft from x 30 to the tip at 35, 34.5, then two strokes
        // meeting at that tip. No brush is set, so the path is only stroked.
        QPainterPath arrow;
        arrow.moveTo(30, 34.5);
        arrow.lineTo(35, 34.5);
        arrow.moveTo(32.5, 32);
        arrow.lineTo(35, 34.5);
        arrow.lineTo(32.5, 37);
        painter->setPen(QPen(ink, 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(arrow);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // The pixmap is cleared to transparent, so the rounded corners and the area outside the
        // page show what lies beneath the icon.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new ProgramIconEngine; }

    // The name the desktop entry gives the same picture.
    QString iconName() override { return QStringLiteral("fyear"); }
};

} // namespace

QIcon programIcon()
{
    return QIcon(new ProgramIconEngine);
}

} // namespace fyear
