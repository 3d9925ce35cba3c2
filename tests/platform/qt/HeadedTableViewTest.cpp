#include "platform/qt/HeadedTableView.h"

#include "platform/Colour.h"
#include "platform/qt/HeadingView.h"
#include "support/QStringPrinter.h"
#include "support/WidgetChecks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace fyear {
namespace {

const QColor GridLine(128, 128, 128);
const QColor Yellow(255, 255, 0);

// A model of rows x cols cells "r,c", headed "H<c>" across and "R<r>" down,
// its last row given the yellow as a Colour, as the listing gives its next
// year.
std::unique_ptr<QStandardItemModel> cells(int rows, int cols)
{
    auto model = std::make_unique<QStandardItemModel>(rows, cols);
    for (int c = 0; c < cols; ++c) {
        model->setHeaderData(c, Qt::Horizontal, QStringLiteral("H%1").arg(c));
        model->setHeaderData(c, Qt::Horizontal, QStringLiteral("Heading %1").arg(c), Qt::ToolTipRole);
    }
    for (int r = 0; r < rows; ++r) {
        model->setHeaderData(r, Qt::Vertical, QStringLiteral("R%1").arg(r));
        for (int c = 0; c < cols; ++c)
            model->setData(model->index(r, c), QStringLiteral("%1,%2").arg(r).arg(c));
    }
    const QVariant yellow = QVariant::fromValue(Colour(255, 255, 0));
    model->setHeaderData(rows - 1, Qt::Vertical, yellow, Qt::BackgroundRole);
    for (int c = 0; c < cols; ++c)
        model->setData(model->index(rows - 1, c), yellow, Qt::BackgroundRole);
    return model;
}

// A table over a model, headed by its column 0, shown.
struct Shown {
    Shown(int rows, int cols, QSize size = QSize(400, 200)) : model(cells(rows, cols))
    {
        table.setModel(model.get());
        table.setHeadingColumn(0);
        table.setLineMargin(4);
        for (int c = 0; c < cols; ++c)
            table.setSectionWidth(c, 60);
        table.resize(size);
        table.show();
        QApplication::processEvents();
    }
    QImage image() { return table.grab().toImage(); }
    // A point of a heading in the table's own coordinates.
    QPoint inColumnHeadings(int x, int y) const { return table.columnHeadings()->geometry().topLeft() + QPoint(x, y); }

    std::unique_ptr<QStandardItemModel> model;
    HeadedTableView table;
};

void sendMouse(QWidget* target, QEvent::Type type, QPoint at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void drag(QWidget* target, QPoint from, int by)
{
    sendMouse(target, QEvent::MouseButtonPress, from);
    sendMouse(target, QEvent::MouseMove, from + QPoint(by, 0));
    sendMouse(target, QEvent::MouseButtonRelease, from + QPoint(by, 0));
}

TEST(HeadedTableView, ReadsLikeAGridOfHeadedCells)
{
    Shown shown(4, 4);
    HeadedTableView& table = shown.table;
    EXPECT_EQ(table.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(table.tabKeyNavigation());
    EXPECT_TRUE(table.showGrid());
    EXPECT_EQ(QColor::fromRgba(QRgb(table.style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, &table))),
              GridLine);
    // Otherwise the application's own style.
    auto* style = qobject_cast<QProxyStyle*>(table.style());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->baseStyle()->name(), QApplication::style()->name());
    // The heading column is the row headings, not a column of cells.
    EXPECT_TRUE(table.isColumnHidden(0));
    EXPECT_FALSE(table.rowHeadings()->isHidden());
    EXPECT_FALSE(table.columnHeadings()->sectionsClickable());
    EXPECT_FALSE(table.rowHeadings()->sectionsClickable());
    EXPECT_EQ(table.sectionWidth(0), 60);
    EXPECT_EQ(table.rowHeadings()->width(), 60);
    // Rows and headings a line of the font tall.
    const int line = table.fontMetrics().height() + 4;
    EXPECT_EQ(table.rowHeight(1), line);
    EXPECT_EQ(table.columnHeadings()->height(), line);

    const QImage image = shown.image();
    const QPoint cells = table.viewport()->geometry().topLeft();
    // The line right of a cell, and below it.
    const int lineX = table.columnViewportPosition(1) + table.columnWidth(1) - 1;
    EXPECT_EQ(image.pixelColor(cells + QPoint(lineX, table.rowViewportPosition(1) + 5)), GridLine);
    // A heading: the button face inside a light grey frame inside the grid lines.
    const QPoint heading = table.columnHeadings()->geometry().topLeft() +
                           QPoint(table.columnHeadings()->sectionViewportPosition(2), 0);
    EXPECT_EQ(image.pixelColor(heading + QPoint(30, 0)), HeadingView::frameColour());
    EXPECT_EQ(image.pixelColor(heading + QPoint(59, 5)), GridLine);
    EXPECT_EQ(image.pixelColor(heading + QPoint(30, line - 1)), GridLine);
    EXPECT_EQ(image.pixelColor(heading + QPoint(57, 2)), table.palette().color(QPalette::Button));
    // The corner is the heading column's heading, drawn the same way.
    ASSERT_NE(table.corner(), nullptr);
    const QPoint corner = table.corner()->geometry().topLeft();
    EXPECT_EQ(table.corner()->size(), QSize(60, line));
    EXPECT_EQ(image.pixelColor(corner + QPoint(30, 0)), HeadingView::frameColour());
    EXPECT_EQ(image.pixelColor(corner + QPoint(59, 5)), GridLine);
    bool cornerHasText = false;
    for (int x = 2; x < 58; ++x)
        for (int y = 2; y < line - 2; ++y)
            cornerHasText = cornerHasText || test::luminance(image.pixelColor(corner + QPoint(x, y))) < 64;
    EXPECT_TRUE(cornerHasText);
}

// A Colour from the model is shown as a brush, with text that reads on it;
// a heading gets the same.
TEST(HeadedTableView, ModelColoursBecomeBrushesWithReadableText)
{
    struct Case {
        const char* name;
        Colour given;
        QColor text;
    };
    for (const Case& c : {Case{"yellow", Colour(255, 255, 0), Qt::black}, Case{"white", Colour(255, 255, 255), Qt::black},
                          Case{"navy", Colour(0, 0, 128), Qt::white}, Case{"black", Colour(0, 0, 0), Qt::white},
                          Case{"mid grey, just light", Colour(128, 128, 128), Qt::black}}) {
        SCOPED_TRACE(c.name);
        QStandardItemModel source(2, 2);
        source.setData(source.index(1, 1), QVariant::fromValue(c.given), Qt::BackgroundRole);
        source.setHeaderData(1, Qt::Vertical, QVariant::fromValue(c.given), Qt::BackgroundRole);
        HeadedTableView table;
        table.setModel(&source);
        const QAbstractItemModel* shown = table.model();
        const QColor given(c.given.red(), c.given.green(), c.given.blue());
        EXPECT_EQ(shown->index(1, 1).data(Qt::BackgroundRole).value<QBrush>().color(), given);
        EXPECT_EQ(shown->index(1, 1).data(Qt::ForegroundRole).value<QBrush>().color(), c.text);
        EXPECT_EQ(shown->headerData(1, Qt::Vertical, Qt::BackgroundRole).value<QBrush>().color(), given);
        EXPECT_EQ(shown->headerData(1, Qt::Vertical, Qt::ForegroundRole).value<QBrush>().color(), c.text);
        // A cell without a colour keeps the palette's.
        EXPECT_FALSE(shown->index(0, 1).data(Qt::BackgroundRole).isValid());
        EXPECT_FALSE(shown->index(0, 1).data(Qt::ForegroundRole).isValid());
        EXPECT_EQ(shown->index(1, 1).data().toString(), source.index(1, 1).data().toString());
    }
}

// The yellow row reads dark on yellow under a dark desktop, its heading too.
TEST(HeadedTableView, ColouredRowAndItsHeadingReadDarkWhateverThePalette)
{
    const test::ApplicationPalette dark(test::darkPalette());
    Shown shown(3, 3);
    HeadedTableView& table = shown.table;
    table.clearSelection();
    const QImage image = shown.image();
    const auto darkest = [&](const QRect& area) {
        int found = 255;
        for (int y = area.top() + 2; y <= area.bottom() - 2; ++y)
            for (int x = area.left() + 2; x <= area.right() - 2; ++x)
                found = std::min(found, test::luminance(image.pixelColor(x, y)));
        return found;
    };
    for (int c = 1; c < 3; ++c)
        EXPECT_LT(darkest(QRect(table.viewport()->geometry().topLeft() +
                                    QPoint(table.columnViewportPosition(c), table.rowViewportPosition(2)),
                                QSize(table.columnWidth(c) - 1, table.rowHeight(2) - 1))),
                  64)
            << c;
    const QRect heading(table.rowHeadings()->geometry().topLeft() +
                            QPoint(0, table.rowHeadings()->sectionViewportPosition(2)),
                        QSize(table.rowHeadings()->width() - 1, table.rowHeight(2) - 1));
    EXPECT_EQ(image.pixelColor(heading.center().x(), heading.top() + 1), Yellow);
    EXPECT_LT(darkest(heading), 64);
}

// Scrolled to the far corner, the column headings stay on top and the row
// headings at the left, each showing what lies beside it.
TEST(HeadedTableView, HeadingsStayInViewWhileTheCellsScroll)
{
    Shown shown(300, 12, QSize(300, 200));
    HeadedTableView& table = shown.table;
    const QRect across = table.columnHeadings()->geometry();
    const QRect down = table.rowHeadings()->geometry();
    table.horizontalScrollBar()->setValue(table.horizontalScrollBar()->maximum());
    table.verticalScrollBar()->setValue(table.verticalScrollBar()->maximum());
    QApplication::processEvents();
    ASSERT_GT(table.horizontalScrollBar()->value(), 0);
    ASSERT_GT(table.verticalScrollBar()->value(), 0);
    EXPECT_EQ(table.columnHeadings()->geometry(), across);
    EXPECT_EQ(table.rowHeadings()->geometry(), down);
    // The last row's heading sits beside the last row.
    EXPECT_EQ(table.rowHeadings()->sectionViewportPosition(299), table.rowViewportPosition(299));
    EXPECT_EQ(table.rowHeadings()->logicalIndexAt(table.rowViewportPosition(299) + 1), 299);
    // The last column's heading above the last column.
    EXPECT_EQ(table.columnHeadings()->sectionViewportPosition(11), table.columnViewportPosition(11));
    // The yellow last row reaches into its heading.
    const QImage image = shown.image();
    const QPoint headingOfLast = down.topLeft() + QPoint(down.width() / 2, table.rowViewportPosition(299) + 1);
    EXPECT_EQ(image.pixelColor(headingOfLast), Yellow);
}

TEST(HeadedTableView, OperatorDragsAHeadingBorderOnlyWhenAllowed)
{
    Shown shown(3, 4);
    HeadedTableView& table = shown.table;
    QWidget* headings = table.columnHeadings()->viewport();
    const int line = table.columnHeadings()->height();
    const auto borderOf = [&](int column) {
        return QPoint(table.columnHeadings()->sectionViewportPosition(column) + table.columnWidth(column) - 1,
                      line / 2);
    };
    const QPoint cornerBorder(table.corner()->width() - 1, line / 2);

    drag(headings, borderOf(2), 40);
    drag(table.corner(), cornerBorder, 30);
    EXPECT_EQ(table.columnWidth(2), 60) << "resizing is off at first";
    EXPECT_EQ(table.sectionWidth(0), 60);

    table.setColumnsResizable(true);
    drag(headings, borderOf(2), 40);
    EXPECT_EQ(table.columnWidth(2), 100);
    EXPECT_EQ(table.columnWidth(1), 60);
    drag(table.corner(), cornerBorder, 30);
    EXPECT_EQ(table.sectionWidth(0), 90);
    EXPECT_EQ(table.rowHeadings()->width(), 90);
    EXPECT_EQ(table.corner()->width(), 90);
    // A click in the corner away from its border selects nothing.
    table.clearSelection();
    sendMouse(table.corner(), QEvent::MouseButtonPress, QPoint(10, line / 2));
    sendMouse(table.corner(), QEvent::MouseButtonRelease, QPoint(10, line / 2));
    EXPECT_FALSE(table.selectionModel()->hasSelection());

    table.setColumnsResizable(false);
    drag(headings, borderOf(2), -30);
    EXPECT_EQ(table.columnWidth(2), 100);
}

// A heading its section is too narrow for shows its whole name as its
// tooltip; one that fits shows none.
TEST(HeadedTableView, AClippedHeadingShowsItsTooltip)
{
    auto model = cells(3, 3);
    model->setHeaderData(1, Qt::Horizontal, QStringLiteral("AVeryLongHeadingIndeed"));
    model->setHeaderData(0, Qt::Horizontal, QStringLiteral("AnotherLongHeadingHere"));
    model->setHeaderData(0, Qt::Horizontal, QStringLiteral("AnotherLongHeadingHere"), Qt::ToolTipRole);
    HeadedTableView table;
    table.setModel(model.get());
    table.setHeadingColumn(0);
    for (int c = 0; c < 3; ++c)
        table.setSectionWidth(c, 50);
    table.resize(300, 150);
    table.show();
    QApplication::processEvents();
    const QString none = QStringLiteral("(no tooltip)");
    const auto tooltipAt = [&](QWidget* target, QPoint at) {
        QToolTip::showText(table.mapToGlobal(QPoint(1, 1)), none, &table);
        QHelpEvent help(QEvent::ToolTip, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &help);
        return QToolTip::text() == none ? QString() : QToolTip::text();
    };
    QWidget* headings = table.columnHeadings()->viewport();
    const int y = table.columnHeadings()->height() / 2;
    EXPECT_EQ(tooltipAt(headings, QPoint(table.columnHeadings()->sectionViewportPosition(1) + 10, y)),
              QStringLiteral("Heading 1"));
    EXPECT_EQ(tooltipAt(headings, QPoint(table.columnHeadings()->sectionViewportPosition(2) + 10, y)), QString());
    EXPECT_EQ(tooltipAt(table.corner(), QPoint(10, y)), QStringLiteral("AnotherLongHeadingHere"));
    table.setSectionWidth(0, 250);
    EXPECT_EQ(tooltipAt(table.corner(), QPoint(10, y)), QString());
    EXPECT_EQ(table.columnWidth(1), 50);
    QToolTip::hideText();
}

// A window closed while the operator is still working in its table: the
// pointer on a border, a drag under way, a resize and a font change still
// queued. The table's children go after the table has stopped being one
// and still send events then; the table's filters must leave them alone
// (the sanitizer build reports any use of it).
TEST(HeadedTableView, AWindowClosedWhileEventsFlowTakesItsTableAlong)
{
    for (const bool dragging : {false, true}) {
        SCOPED_TRACE(dragging ? "drag under way" : "pointer on a border");
        auto window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        auto model = cells(40, 12);
        auto* table = new HeadedTableView(window.get());
        layout->addWidget(table);
        table->setModel(model.get());
        table->setHeadingColumn(0);
        table->setColumnsResizable(true);
        window->resize(320, 200);
        window->show();
        QApplication::processEvents();

        QPointer<HeadedTableView> watched = table;
        const QPoint onBorder(table->corner()->width() - 1, table->corner()->height() / 2);
        sendMouse(table->corner(), QEvent::MouseMove, onBorder);
        if (dragging) {
            sendMouse(table->corner(), QEvent::MouseButtonPress, onBorder);
            sendMouse(table->corner(), QEvent::MouseMove, onBorder + QPoint(25, 0));
        }
        QApplication::postEvent(table->viewport(), new QResizeEvent(QSize(200, 100), table->viewport()->size()));
        QApplication::postEvent(table, new QEvent(QEvent::FontChange));
        QFont bigger = window->font();
        bigger.setPointSize(bigger.pointSize() + 4);
        table->setFont(bigger);

        window.reset();
        QApplication::processEvents();
        EXPECT_TRUE(watched.isNull());
    }
}

} // namespace
} // namespace fyear
