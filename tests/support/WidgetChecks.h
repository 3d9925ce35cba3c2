#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPalette>
#include <QStringList>

class QTableView;
class QWidget;

namespace fyear::test {

// Perceived brightness of a colour, 0 to 255 (ITU-R BT.601 weights).
int luminance(const QColor& colour);

// A dark desktop's palette: white text on near-black bases, faces and windows.
QPalette darkPalette();

// Sets the application's palette for as long as it lives, then puts the one
// before back.
class ApplicationPalette {
public:
    explicit ApplicationPalette(const QPalette& palette);
    ~ApplicationPalette();
    ApplicationPalette(const ApplicationPalette&) = delete;
    ApplicationPalette& operator=(const ApplicationPalette&) = delete;

private:
    QPalette before_;
};

// The pixels of a table's cell as grabbed, clear of its border; the grab
// holds device pixels, so a scaled screen gives more of them.
QList<QColor> cellPixels(const QImage& shown, const QTableView& table, int row, int col);

// The labels, options and command buttons directly on a form, and the names
// of those too narrow for their caption: a label or an option for its size
// hint, a command button for its text and the style's margins.
struct CaptionFit {
    int captioned = 0;
    QStringList clipped;
};
CaptionFit captionFit(const QWidget& form);

// The application's top-level windows that are shown now.
QList<QWidget*> visibleWindows();

} // namespace fyear::test
