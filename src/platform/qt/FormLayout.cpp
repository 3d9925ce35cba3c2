#include "platform/qt/FormLayout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace fyear::form {

int twipsToPixels(int twips, qreal logicalDpi)
{
    return static_cast<int>(std::lround(twips * logicalDpi / 1440.0));
}

QFont tahoma(qreal points, bool bold)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

void placeControls(QWidget& form, std::span<const ControlPlace> places, qreal logicalDpi)
{
    const auto px = [logicalDpi](int twips) { return twipsToPixels(twips, logicalDpi); };
    std::vector<std::pair<int, QWidget*>> focusOrder;
    for (const ControlPlace& p : places) {
        p.widget->setObjectName(QString::fromLatin1(p.name));
        p.widget->setGeometry(px(p.left), px(p.top), px(p.width), px(p.height));
        p.widget->setFont(p.font);
        p.widget->setProperty("TabIndex", p.tabIndex);
        if (p.widget->focusPolicy() & Qt::TabFocus)
            focusOrder.emplace_back(p.tabIndex, p.widget);
    }
    std::stable_sort(focusOrder.begin(), focusOrder.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < focusOrder.size(); ++i)
        form.setTabOrder(focusOrder[i - 1].second, focusOrder[i].second);
}

} // namespace fyear::form
