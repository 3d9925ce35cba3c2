#include "platform/qt/QtGrid.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace fyear {
namespace {

void sendMouse(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButton button)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A window is closed while the operator is still working in its grid: the
// pointer over a column border of the fixed row, a drag under way, a resize
// and a font change still queued. The table's viewport and the panes over
// it go with the table's other children, after the table itself has stopped
// being a table, and still send events then. The grid's event filters must
// leave the half-destroyed table alone (the sanitizer build reports any use
// of it), and the grid must learn that its table is gone.
TEST(QtGridTeardown, AWindowClosedWhileEventsFlowTakesItsGridAlong)
{
    struct Case {
        const char* name;
        bool resizing;
        bool dragging;
    };
    for (const Case& c : {Case{"resizing off", false, false}, Case{"pointer on a border", true, false},
                          Case{"drag under way", true, true}}) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        QtGrid grid(window.get());
        layout->addWidget(grid.table());
        grid.setRows(40);
        grid.setCols(12);
        for (int r = 0; r < 40; ++r)
            for (int col = 0; col < 12; ++col)
                grid.setTextMatrix(r, col, QStringLiteral("%1,%2").arg(r).arg(col));
        grid.setAllowUserResizing(c.resizing ? 1 : 0);
        window->resize(320, 200);
        window->show();
        QApplication::processEvents();

        QPointer<QTableView> table = grid.table();
        QWidget* viewport = table->viewport();
        const int border = table->columnViewportPosition(1) + table->columnWidth(1);
        const QPoint onBorder(border, table->rowHeight(0) / 2);
        sendMouse(viewport, QEvent::MouseMove, onBorder, Qt::NoButton);
        if (c.dragging) {
            sendMouse(viewport, QEvent::MouseButtonPress, onBorder, Qt::LeftButton);
            sendMouse(viewport, QEvent::MouseMove, onBorder + QPoint(25, 0), Qt::LeftButton);
        }
        QApplication::postEvent(viewport, new QResizeEvent(QSize(200, 100), viewport->size()));
        QApplication::postEvent(table, new QEvent(QEvent::FontChange));
        QFont bigger = window->font();
        bigger.setPointSize(bigger.pointSize() + 4);
        table->setFont(bigger);

        window.reset();
        QApplication::processEvents();
        EXPECT_TRUE(table.isNull());
        EXPECT_EQ(grid.table(), nullptr);
    }
}

// The same when the grid owns its table and is destroyed first.
TEST(QtGridTeardown, AGridThatOwnsItsTableTakesItAlong)
{
    auto grid = std::make_unique<QtGrid>();
    grid->setRows(10);
    grid->setCols(5);
    grid->setAllowUserResizing(1);
    QPointer<QTableView> table = grid->table();
    table->resize(200, 120);
    table->show();
    QApplication::processEvents();
    sendMouse(table->viewport(), QEvent::MouseMove, QPoint(10, 5), Qt::NoButton);
    QApplication::postEvent(table->viewport(), new QResizeEvent(QSize(100, 60), table->viewport()->size()));

    grid.reset();
    QApplication::processEvents();
    EXPECT_TRUE(table.isNull());
}

} // namespace
} // namespace fyear
