#pragma once

#include <QTableView>

class QAbstractButton;

namespace fyear {

class HeadingView;

// A table of text cells under a row of column headings, with one column of
// the model shown as the row headings at its left: both kinds of heading are
// HeadingViews, kept in view while the cells scroll, the heading column's
// own heading in the top left corner. The grid lines are grey (128). Cells
// are selected, never edited; Tab goes on to the next control.
//
// The model may give a cell or a heading a background as a Colour (a plain
// value, from a model that knows no GUI): the table shows it, with black or
// white text, whichever reads on it. model() is the table's view of the
// model given.
class HeadedTableView : public QTableView {
public:
    explicit HeadedTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // The column of the model shown as the row headings (the model's
    // vertical header data), no longer among the cells; -1 for none.
    void setHeadingColumn(int column);
    int headingColumn() const { return headingColumn_; }

    // A column's width in pixels, the heading column's included.
    void setSectionWidth(int column, int pixels);
    int sectionWidth(int column) const;

    // Rows and the headings as tall as a line of the table's font and
    // margin pixels, also after the font changes.
    void setLineMargin(int pixels);

    // Whether the operator may drag a column's right border in the headings
    // to resize it.
    void setColumnsResizable(bool resizable);
    bool columnsResizable() const { return resizable_; }

    HeadingView* columnHeadings() const;
    HeadingView* rowHeadings() const;
    // The top left corner, which shows the heading column's heading.
    QAbstractButton* corner() const { return corner_; }

    // The application's colours for a cell of the given background: black
    // text on a light one, white on a dark one, whatever the palette.
    static QColor textColourOn(const QColor& background);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitLines();
    bool cornerEvent(QEvent* event);
    QString cornerText() const;

    QAbstractItemModel* colours_ = nullptr; // the model given, its colours as brushes
    QAbstractButton* corner_ = nullptr;
    int headingColumn_ = -1;
    int lineMargin_ = -1;
    bool resizable_ = false;
    int dragStartX_ = -1; // dragging the corner's right border
    int dragStartWidth_ = 0;
};

} // namespace fyear
