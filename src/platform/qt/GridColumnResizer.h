#pragma once

#include <QObject>
#include <QPoint>

class QTableView;

namespace fyear {

// Lets the operator drag a column border inside the fixed row to resize the
// column, for a table whose own header (which would offer that) is hidden.
// A child of the table; watches the table's viewport.
class GridColumnResizer : public QObject {
public:
    explicit GridColumnResizer(QTableView* table);

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // The column whose right border lies under a viewport position inside
    // the fixed row (at the top of the viewport), or -1.
    int borderAt(const QPoint& position) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* table_;
    bool enabled_ = false;
    int column_ = -1; // the column being dragged
    int startX_ = 0;
    int startWidth_ = 0;
};

} // namespace fyear
