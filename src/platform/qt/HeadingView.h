#pragma once

#include <QHeaderView>
#include <QStyleOptionViewItem>

class QTableView;

namespace fyear {

// The headings of a table, across its top or down its left side, drawn as
// the table draws a cell but in the button face and the button text colour
// (or in the colours the model gives the heading), framed in light grey
// (192) inside the table's grid lines. A heading its section is too narrow
// for shows its whole text (the model's ToolTipRole) as its tooltip; one
// that fits shows none. Past the last section lies the table's empty
// background. Sections are not clicked: a heading selects
// nothing. Made by the table (HeadedTableView), its child.
class HeadingView : public QHeaderView {
public:
    HeadingView(Qt::Orientation orientation, QTableView* table);

    static QColor frameColour() { return QColor(192, 192, 192); }

    // Whether a section's whole heading fits in its width.
    bool headingFits(int logicalIndex) const;

    // How one heading is drawn on table's behalf: the section's rectangle,
    // its text and the colours the model gives it (invalid: the button's).
    static QStyleOptionViewItem headingOption(const QTableView& table, const QRect& section, const QString& text,
                                              const QVariant& background, const QVariant& foreground);
    static void paintHeading(QPainter* painter, const QTableView& table, const QRect& section,
                             const QString& text, const QVariant& background, const QVariant& foreground);
    // Whether text fits in a section of the given width.
    static bool textFits(const QTableView& table, int sectionWidth, const QString& text);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    const QTableView& table() const;
};

} // namespace fyear
