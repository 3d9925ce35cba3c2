/*
 * Measures and sets up what tests of drawn widgets look at. A test can swap in a dark palette
 * through ApplicationPalette, grab a table, read one cell's pixels with cellPixels and judge them
 * by luminance. It can also ask which captions on a form are too narrow, and which top-level
 * windows are shown.
 */
#include "support/WidgetChecks.h"

#include "platform/qt/FormLayout.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace fyear::test {

int luminance(const QColor& colour)
{
    // The per-mille weights sum to 1000, so white gives 255 and black 0; pure red (255,0,0) gives
    // 76245/1000 = 76.
    return (299 * colour.red() + 587 * colour.green() + 114 * colour.blue()) / 1000;
}

QPalette darkPalette()
{
    QPalette dark = QApplication::palette();
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button})
        dark.setColor(role, QColor(40, 40, 40));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, Qt::white);
    return dark;
}

ApplicationPalette::ApplicationPalette(const QPalette& palette) : before_(QApplication::palette())
{
    QApplication::setPalette(palette);
}

ApplicationPalette::~ApplicationPalette()
{
    QApplication::setPalette(before_);
}

QList<QColor> cellPixels(const QImage& shown, const QTableView& table, int row, int col)
{
    const QRect cell(table.columnViewportPosition(col), table.rowViewportPosition(row), table.columnWidth(col),
                     table.rowHeight(row));
    // The cell's rectangle is in viewport coordinates, and the viewport's offset moves it to where
    // a grab of the table holds it; the 2-pixel trim on every side keeps the border out.
    const QRect inView = cell.translated(table.viewport()->geometry().topLeft()).adjusted(2, 2, -2, -2);
    const qreal ratio = shown.devicePixelRatio();
    // Each corner is scaled and rounded on its own, and the loops include the right and bottom
    // edges, so at ratio 2 a 96-by-26 area gives 191 by 51 pixels.
    const QRect inImage(QPoint(qRound(inView.left() * ratio), qRound(inView.top() * ratio)),
                        QPoint(qRound(inView.right() * ratio), qRound(inView.bottom() * ratio)));
    QList<QColor> pixels;
    for (int y = inImage.top(); y <= inImage.bottom(); ++y)
        for (int x = inImage.left(); x <= inImage.right(); ++x)
            pixels << shown.pixelColor(x, y);
    return pixels;
}

CaptionFit captionFit(const QWidget& form)
{
    CaptionFit fit;
    for (QWidget* w : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Only direct children are checked, so captions inside nested containers are not counted.
        // Labels and radio buttons are judged by their size hint, push buttons by
        // form::captionWidth, and any other widget is skipped.
        const bool sizedByHint = qobject_cast<QLabel*>(w) || qobject_cast<QRadioButton*>(w);
        if (!sizedByHint && !qobject_cast<QPushButton*>(w))
            continue;
        ++fit.captioned;
        const int needed = sizedByHint ? w->sizeHint().width() : form::captionWidth(*w);
        if (needed > w->width())
            fit.clipped << w->objectName();
    }
    return fit;
}

QList<QWidget*> visibleWindows()
{
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            windows << w;
    return windows;
}

} // namespace fyear::test
