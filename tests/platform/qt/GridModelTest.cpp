// The model behind the Qt grid: what it holds at once, and what its views are
// told and when. A model tester watches every case and stops the test at the
// first signal or count that disagrees with what the model holds.
#include "platform/qt/GridModel.h"
#include "platform/qt/QtGrid.h"
#include "support/QStringPrinter.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBrush>
#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>

namespace fyear {
namespace {

QString cellText(int row, int col)
{
    return QStringLiteral("%1:%2").arg(row).arg(col);
}

// A model of cols columns and a heading row the views already know.
void start(GridModel& model, int cols)
{
    // Sets the column count before the first row exists, then gives the model a single heading
    // row.
    model.setCols(cols);
    model.setRows(1);
    // The heading row is announced before the heading texts are written. The views already know
    // row 0, so later counts of inserted rows cover only the rows added after it.
    model.announceRows();
    for (int c = 0; c < cols; ++c)
        model.setText(0, c, QStringLiteral("H%1").arg(c));
}

void addRows(GridModel& model, int count)
{
    for (int i = 0; i < count; ++i) {
        // The row count is read on every pass, so each new row is the last one and is filled in
        // full. Starting from the heading row alone, 1000 passes add rows 1 to 1000.
        const int r = model.rows();
        model.setRows(r + 1);
        for (int c = 0; c < model.cols(); ++c)
            model.setText(r, c, cellText(r, c));
    }
}

TEST(GridModel, RowsAddedOneAtATimeReachTheViewsTogetherBackInTheEventLoop)
{
    GridModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    start(model, 4);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // The rows and the colour are only held for now. rowCount(), which is what the views go by,
    // stays at the heading row until the event loop turns.
    addRows(model, 1000);
    model.setBackground(1000, 2, QColor(255, 255, 0));
    // Held at once, told later.
    EXPECT_EQ(model.rows(), 1001);
    EXPECT_EQ(model.text(1000, 3), cellText(1000, 3));
    EXPECT_EQ(model.background(1000, 2), QColor(255, 255, 0));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(changed.count(), 0) << "cells of rows the views do not know are not announced one by one";

    QApplication::processEvents();
    ASSERT_EQ(inserted.count(), 1);
    // A rowsInserted signal carries the parent, the first row and the last row. First 1 and last
    // 1000 means one insertion spans all 1000 new rows, not 1000 separate signals.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 1);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 1000);
    // The texts and the colour reach the views with the insertion itself, so no dataChanged
    // follows for those cells.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(model.rowCount(), 1001);
    for (int r : {1, 500, 1000})
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(model.index(r, c).data().toString(), cellText(r, c)) << r << "," << c;
    EXPECT_EQ(model.index(1000, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 0));
    // A cell that was never coloured gives no background at all, rather than some default brush.
    EXPECT_FALSE(model.index(1000, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model.flags(model.index(3, 3)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(3, 3)) & Qt::ItemIsSelectable);

    // Nothing more to tell.
    model.announceRows();
    QApplication::processEvents();
    EXPECT_EQ(inserted.count(), 1);
}

TEST(GridModel, ACellOfAKnownRowIsAnnouncedWhenItChanges)
{
    struct Case {
        const char* name;
        std::function<void(GridModel&)> change;
        bool announced;
    };
    // Each case starts from a fresh model whose rows 0 to 3 are all known to the views. A change
    // that leaves the cell as it was is not announced. Setting a colour and then clearing it is
    // announced, because the cell did change in between.
    const Case cases[] = {
        {"new text", [](GridModel& m) { m.setText(2, 1, QStringLiteral("other")); }, true},
        {"the same text", [](GridModel& m) { m.setText(2, 1, cellText(2, 1)); }, false},
        {"a colour", [](GridModel& m) { m.setBackground(2, 1, QColor(1, 2, 3)); }, true},
        {"no colour on a cell without one", [](GridModel& m) { m.setBackground(2, 1, QColor()); }, false},
        {"a colour taken away",
         [](GridModel& m) {
             m.setBackground(2, 1, QColor(1, 2, 3));
             m.setBackground(2, 1, QColor());
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        start(model, 3);
        addRows(model, 3);
        model.announceRows();
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        c.change(model);
        if (!c.announced) {
            EXPECT_EQ(changed.count(), 0);
            continue;
        }
        // Setting and then clearing a colour may emit one signal per step. Every signal must name
        // exactly cell (2,1) as both its top-left and its bottom-right.
        ASSERT_GE(changed.count(), 1);
        for (const QList<QVariant>& signal : changed) {
            EXPECT_EQ(signal.at(0).toModelIndex(), model.index(2, 1));
            EXPECT_EQ(signal.at(1).toModelIndex(), model.index(2, 1));
        }
    }
}

TEST(GridModel, CuttingRowsOrChangingColumnsKeepsTheViewsInStep)
{
    struct Case {
        const char* name;
        int known;   // rows the views know (heading included)
        int held;    // rows held
        int cutTo;   // then setRows(cutTo), or -1
        int colsTo;  // then setCols(colsTo), or -1
        int removed; // rows the views are told are gone
        int rowsAfter;
        int colsAfter;
    };
    // Trace of the first case. Known 20 means the heading plus 19 rows, and 50 rows are held.
    // Cutting to 5 removes known rows 5 to 19, which is 15 rows. Rows 20 to 49 were never
    // announced, so their loss is not reported. Cutting to 30 touches only unannounced rows, so 0
    // are reported.
    const Case cases[] = {
        {"cut below the rows the views know", 20, 50, 5, -1, 15, 5, 3},
        {"cut among rows not yet announced", 20, 50, 30, -1, 0, 30, 3},
        {"cut to the heading row", 20, 20, 1, -1, 19, 1, 3},
        {"cut to nothing", 20, 50, 0, -1, 20, 0, 3},
        {"more columns with rows not yet announced", 20, 50, -1, 5, 0, 50, 5},
        {"fewer columns with rows not yet announced", 20, 50, -1, 2, 0, 50, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        start(model, 3);
        // The heading row already exists, so known - 1 rows are added to reach known.
        addRows(model, c.known - 1);
        model.announceRows();
        // These rows are held but not yet announced, which is the state each cut or column change
        // is made in.
        addRows(model, c.held - c.known);
        // Colours rows 1, 8, 15 and so on in column 2. The check below recognises them by (r - 1)
        // % 7 == 0.
        for (int r = 1; r < c.held; r += 7)
            model.setBackground(r, 2, QColor(0, 0, 255));
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        if (c.cutTo >= 0)
            model.setRows(c.cutTo);
        if (c.colsTo >= 0)
            model.setCols(c.colsTo);
        // Turning the event loop delivers any pending insertion, so rowCount() can be compared
        // with rows().
        QApplication::processEvents();

        int told = 0;
        for (const QList<QVariant>& signal : removed)
            told += signal.at(2).toInt() - signal.at(1).toInt() + 1;
        EXPECT_EQ(told, c.removed);
        EXPECT_EQ(model.rows(), c.rowsAfter);
        EXPECT_EQ(model.rowCount(), c.rowsAfter);
        EXPECT_EQ(model.cols(), c.colsAfter);
        EXPECT_EQ(model.columnCount(), c.colsAfter);
        // What is left reads as written; what came back is empty.
        for (int r = 1; r < model.rows(); ++r)
            for (int col = 0; col < model.cols(); ++col) {
                // Only columns 0 to 2 were ever written. Columns that appear after setCols(5) must
                // read empty.
                const QString expected = col < 3 ? cellText(r, col) : QString();
                ASSERT_EQ(model.index(r, col).data().toString(), expected) << r << "," << col;
                const bool blue = col == 2 && (r - 1) % 7 == 0;
                ASSERT_EQ(model.background(r, col).isValid(), blue) << r << "," << col;
            }
        // Rows that come back after a cut hold nothing.
        const int before = model.rows();
        // Grows the model back by ten rows past the cut. The new rows must come back blank, not
        // holding what was cut away.
        model.setRows(before + 10);
        model.announceRows();
        for (int r = before; r < model.rows(); ++r)
            for (int col = 0; col < model.cols(); ++col) {
                EXPECT_EQ(model.text(r, col), QString());
                EXPECT_FALSE(model.background(r, col).isValid());
            }
    }
}

TEST(GridModel, AGridFilledBeforeItsTableIsShownIsShownWhole)
{
    QtGrid grid;
    grid.setCols(3);
    grid.setRows(1);
    for (int r = 1; r <= 40; ++r) {
        grid.setRows(grid.rows() + 1);
        grid.setTextMatrix(r, 2, cellText(r, 2));
    }
    QTableView* table = grid.table();
    EXPECT_EQ(table->model(), grid.model());
    table->resize(300, 200);
    table->show();
    // Without a turn of the event loop: showing it was enough.
    EXPECT_EQ(table->model()->rowCount(), 41);
    EXPECT_EQ(table->model()->index(40, 2).data().toString(), cellText(40, 2));
}

TEST(GridModel, TextColourFollowsTheBackgroundsLightness)
{
    struct Case { QColor background; QColor text; };
    const Case cases[] = {
        {QColor(255, 255, 0), Qt::black},   // the next year's yellow
        {QColor(255, 255, 255), Qt::black},
        {QColor(192, 192, 192), Qt::black},
        {QColor(0, 255, 0), Qt::black},
        {QColor(0, 0, 255), Qt::white},     // as light as yellow by hue and lightness, yet dark to the eye
        {QColor(128, 0, 0), Qt::white},
        {QColor(0, 0, 0), Qt::white},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridModel::textColourOn(c.background), c.text) << c.background.name().toStdString();
}

} // namespace
} // namespace fyear
