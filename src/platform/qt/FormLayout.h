#pragma once

#include <QFont>
#include <QString>

#include <span>

class QWidget;

namespace fyear::form {

// Design units (twips, 1440 an inch) as pixels on a screen of logicalDpi:
// 15 twips a pixel at 96 dpi.
int twipsToPixels(int twips, qreal logicalDpi);

// Tahoma at a size in points, bold (weight 700) or normal (400).
QFont tahoma(qreal points, bool bold = false);

// One control of a designed window: its name, place and size in twips, its
// tab index and its font.
struct ControlPlace {
    QWidget* widget;
    const char* name;
    int left, top, width, height;
    int tabIndex;
    QFont font;
};

// The width a control needs to show its caption whole in its own font: a
// label's or an option's size hint, a command button's text with the style's
// margins (without the least width some styles give every button). 0 for a
// control whose width does not follow a caption.
int captionWidth(const QWidget& control);

// Names, places and sizes every control at the form's resolution, gives it its
// font, and chains the focus through the controls that take it in the order of
// their tab indexes. Each control keeps its index in the property "TabIndex".
// A control whose designed width is too small for its caption as its font is
// drawn here is widened to captionWidth() from the same left edge; every
// other place and size stays as designed.
void placeControls(QWidget& form, std::span<const ControlPlace> places, qreal logicalDpi);

} // namespace fyear::form
