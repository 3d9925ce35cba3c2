/*
 * Exercises the listing model on its own, under QAbstractItemModelTester in fatal mode, so every
 * insert, change and reset is also checked against Qt's model rules. Stored rows arrive in batches
 * through appendRows, and an optional next year goes after them through setNextYear. clear empties
 * both, while the nine column headings stay. The helpers turn table-shaped text rows into
 * YearRows, as a query result would be read.
 */
#include "financial_year/ListingModel.h"

#include "financial_year/FinancialYearTable.h"
#include "financial_year/YearText.h"
#include "support/FakeFinancialYearTable.h"
#include "support/QStringPrinter.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace fyear {
namespace {

using test::year;

YearRows rowsOf(const QList<QStringList>& rows)
{
    // The rows wrapped in a RecordSet with the table's column names, in table order.
    return YearRows(RecordSet(FinancialYearTable::Columns, rows));
}

YearRow rowOf(const QStringList& cells)
{
    // A one-row batch, taking its only row.
    return rowsOf({cells}).at(0);
}

QStringList shownRow(const QAbstractItemModel& model, int row)
{
    QStringList cells;
    for (int c = 0; c < model.columnCount(); ++c)
        cells << model.index(row, c).data().toString();
    return cells;
}

// Every change goes through Qt's own model checks.
class Listing : public testing::Test {
protected:
    ListingModel model;
    // Declared after the model, so it is built after it and destroyed before it.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(Listing, BeforeAnyRowItIsTheHeadingsAlone)
{
    EXPECT_EQ(model.rowCount(), 0);
    ASSERT_EQ(model.columnCount(), 9);
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), FinancialYearTable::Columns[c]);
        // The whole name, for a heading too narrow to show it.
        EXPECT_EQ(model.headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString(), FinancialYearTable::Columns[c]);
        EXPECT_FALSE(model.headerData(c, Qt::Horizontal, Qt::BackgroundRole).isValid());
    }
    // Column 9 is past the last heading; with no rows there are no vertical headings.
    EXPECT_FALSE(model.headerData(9, Qt::Horizontal).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(model.hasNextYear());
}

TEST_F(Listing, YearsThenTheNextYearInYellowAsTheLastRow)
{
    QStringList withEmpty = year(3, true);
    // Year 3 with an empty tag, to check how an empty cell is shown.
    withEmpty[FinancialYearTable::TagColumn] = QString();
    model.appendRows(rowsOf({year(1, false), year(2, false)}));
    model.appendRows(rowsOf({withEmpty}));
    const QStringList next = year(4, true);
    model.setNextYear(rowOf(next));

    ASSERT_EQ(model.rowCount(), 4);
    // yearCount counts the stored years only: three, against four rows with the next year.
    EXPECT_EQ(model.yearCount(), 3);
    EXPECT_EQ(shownRow(model, 0), test::shownYear(1, false));
    EXPECT_EQ(shownRow(model, 1), test::shownYear(2, false));
    EXPECT_EQ(shownRow(model, 2), test::shown(withEmpty));
    EXPECT_EQ(shownRow(model, 3), test::shown(next));
    // An empty cell shows nothing at all.
    EXPECT_FALSE(model.index(2, FinancialYearTable::TagColumn).data().isValid());
    for (int r = 0; r < 4; ++r) {
        const bool last = r == 3;
        EXPECT_EQ(model.isNextYearRow(r), last) << r;
        // Each row is headed by its SessionID; the next year's heading is yellow too.
        EXPECT_EQ(model.headerData(r, Qt::Vertical).toString(), QString::number(r + 1)) << r;
        const QVariant headingBack = model.headerData(r, Qt::Vertical, Qt::BackgroundRole);
        EXPECT_EQ(headingBack.isValid(), last) << r;
        for (int c = 0; c < 9; ++c) {
            const QModelIndex cell = model.index(r, c);
            const QVariant back = cell.data(Qt::BackgroundRole);
            ASSERT_EQ(back.isValid(), last) << r << "," << c;
            if (last) {
                EXPECT_EQ(back.value<Colour>(), ListingModel::NextYearColour);
            }
            EXPECT_FALSE(cell.data(Qt::ToolTipRole).isValid()) << r << "," << c;
            // Each cell's text matches yearCellText with default regional settings.
            EXPECT_EQ(cell.data().toString(), yearCellText(model.year(r), c, RegionalSettings())) << r << "," << c;
            // Cells can be selected but not edited.
            EXPECT_EQ(model.flags(cell), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
    }
    EXPECT_EQ(ListingModel::NextYearColour, Colour(255, 255, 0));
}

TEST_F(Listing, ViewsHearOfEachBatchAndOfOneNextYear)
{
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.appendRows(rowsOf({year(1, false), year(2, false)}));
    model.appendRows(rowsOf({}));
    model.appendRows(rowsOf({year(3, true)}));
    model.setNextYear(rowOf(year(4, true)));
    ASSERT_EQ(inserted.size(), 3);
    // The empty batch raises no signal. The second insert is year 3 alone at row 2, and the third
    // is the next year at row 3.
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 1);
    EXPECT_EQ(inserted[1][1].toInt(), 2);
    EXPECT_EQ(inserted[2][1].toInt(), 3);
    EXPECT_EQ(inserted[2][2].toInt(), 3);

    // A next year worked out again takes the place of the first.
    QStringList again = year(4, true);
    again[FinancialYearTable::TagColumn] = QStringLiteral("/99-00");
    model.setNextYear(rowOf(again));
    EXPECT_EQ(inserted.size(), 3);
    // A replaced next year raises one dataChanged and no insert, so the row count stays 4.
    EXPECT_EQ(changed.size(), 1);
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.index(3, FinancialYearTable::TagColumn).data().toString(), QStringLiteral("/99-00"));
}

TEST_F(Listing, ClearingLeavesTheHeadingsForTheNextLoad)
{
    model.appendRows(rowsOf({year(1, false), year(2, true)}));
    model.setNextYear(rowOf(year(3, true)));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.clear();
    // clear resets the model once.
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.hasNextYear());
    EXPECT_EQ(model.columnCount(), 9);
    // The headings survive the clear, since the next load relies on them.
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("SessionID"));

    // Loaded again: the rows once, one yellow row at the bottom.
    model.appendRows(rowsOf({year(1, false), year(2, true)}));
    model.setNextYear(rowOf(year(3, true)));
    ASSERT_EQ(model.rowCount(), 3);
    int yellow = 0;
    for (int r = 0; r < model.rowCount(); ++r)
        yellow += model.index(r, 0).data(Qt::BackgroundRole).isValid() ? 1 : 0;
    EXPECT_EQ(yellow, 1);
}

// A large table, a batch at a time as a listing reads it: every row is held
// and reached by its place.
TEST_F(Listing, HoldsEveryRowOfALargeTable)
{
    // 50000 rows in batches of 4096: twelve full batches and a last one of 848.
    constexpr int Rows = 50000;
    constexpr int Batch = 4096;
    for (int first = 0; first < Rows; first += Batch) {
        QList<QStringList> batch;
        for (int r = first; r < qMin(Rows, first + Batch); ++r)
            batch << year(r + 1, false);
        model.appendRows(rowsOf(batch));
    }
    model.setNextYear(rowOf(year(Rows + 1, true)));
    ASSERT_EQ(model.rowCount(), Rows + 1);
    // Places at the edges of the first batch, the middle and the end, to check the batches join
    // without gaps.
    for (int r : {0, Batch - 1, Batch, Rows / 2, Rows - 1})
        EXPECT_EQ(shownRow(model, r), test::shownYear(r + 1, false)) << r;
    EXPECT_EQ(shownRow(model, Rows), test::shownYear(Rows + 1, true));
    EXPECT_TRUE(model.isNextYearRow(Rows));
}

} // namespace
} // namespace fyear
