/*
 * Lays out designed windows: twip measures become pixels at the screen's dpi, and each control
 * gets its name, font, geometry and tab index. Captions are measured after polishing, so a control
 * is widened only when its text would not fit. Focus is chained through the controls that take tab
 * focus, ordered by tab index.
 */
#include "platform/qt/FormLayout.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace fyear::form {

int twipsToPixels(int twips, qreal logicalDpi)
{
    // Example: 1440 twips at 96 dpi is 96 pixels, 15 twips is 1; lround rounds a half away from
    // zero.
    return static_cast<int>(std::lround(twips * logicalDpi / 1440.0));
}

QFont tahoma(qreal points, bool bold)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

int captionWidth(const QWidget& control)
{
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        // The text as drawn (an access key's "&" takes no room), then the
        // margins and frame every style puts around it.
        const QStyle* style = button->style();
        // TextShowMnemonic measures "&Save" as "Save", leaving out the access key's "&".
        const int text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
        return text + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
               + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    }
    // Push buttons were handled above; this catches labels and other buttons such as check boxes
    // and options.
    if (qobject_cast<const QLabel*>(&control) || qobject_cast<const QAbstractButton*>(&control))
        return control.sizeHint().width();
    return 0;
}

void placeControls(QWidget& form, std::span<const ControlPlace> places, qreal logicalDpi)
{
    const auto px = [logicalDpi](int twips) { return twipsToPixels(twips, logicalDpi); };
    std::vector<std::pair<int, QWidget*>> focusOrder;
    for (const ControlPlace& p : places) {
        p.widget->setObjectName(QString::fromLatin1(p.name));
        p.widget->setFont(p.font);
        // The style's own settings (fonts, margins) come with polishing; the
        // caption is measured as it will be drawn.
        p.widget->ensurePolished();
        // Only widening: at 96 dpi a designed 1200 twips (80 px) with an 95 px caption becomes 95;
        // a caption needing 60 keeps 80.
        const int width = std::max(px(p.width), captionWidth(*p.widget));
        p.widget->setGeometry(px(p.left), px(p.top), width, px(p.height));
        p.widget->setProperty("TabIndex", p.tabIndex);
        // Controls without tab focus still keep their TabIndex property but stay out of the chain.
        if (p.widget->focusPolicy() & Qt::TabFocus)
            focusOrder.emplace_back(p.tabIndex, p.widget);
    }
    // Stable, so controls with equal tab indexes keep the order they were listed in.
    std::stable_sort(focusOrder.begin(), focusOrder.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Each control is linked after its predecessor; with none or one control no order is set.
    for (std::size_t i = 1; i < focusOrder.size(); ++i)
        form.setTabOrder(focusOrder[i - 1].second, focusOrder[i].second);
}

} // namespace fyear::form
