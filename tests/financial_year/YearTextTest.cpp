// A year is read once into values and shown by the views alone: every cell
// the grid, the windowless listing and the dry run show is the text the
// database's value rule gives under the operator's short date format, nulls
// and stored texts included; and what the program decides (the next year,
// its tag, the statement's dates, the date guard) follows the values, also
// where the short date would read back as another day.

#include "environment/InstallationService.h"
#include "financial_year/FinancialYear.h"
#include "financial_year/FinancialYearListing.h"
#include "financial_year/FinancialYearTable.h"
#include "financial_year/MemoryFinancialYearView.h"
#include "financial_year/NextFinancialYear.h"
#include "financial_year/RolloverPlan.h"
#include "financial_year/RolloverVerdict.h"
#include "financial_year/YearText.h"
#include "platform/database/ValueText.h"
#include "support/FakeFinancialYearTable.h"
#include "support/Fakes.h"
#include "views/MessageBoxes.h"

#include <QDateTime>
#include <QVariant>

#include <gtest/gtest.h>

#include <string>

namespace fyear {
namespace {

using namespace FinancialYearTable;

struct CellCase {
    const char* name;
    int column;
    QVariant stored;    // the value as the database gives it
    const char* format; // the operator's short date format
    const char* shown;  // what the grid shows
};

void PrintTo(const CellCase& c, std::ostream* os)
{
    *os << c.name;
}

// The kind by which the database's rule reads a column's values.
fyear::ColumnKind kindOf(int column)
{
    switch (ColumnKinds[column]) {
    case FinancialYearTable::ColumnKind::Date:
        return fyear::ColumnKind::Date;
    case FinancialYearTable::ColumnKind::Flag:
        return fyear::ColumnKind::Boolean;
    default:
        return fyear::ColumnKind::Other;
    }
}

class YearCellText : public testing::TestWithParam<CellCase> {};

// The cell as read into a value and shown, against the text the database's
// rule gives under the short date format straight away (what the grid
// showed before a year held values) and against the text written here.
TEST_P(YearCellText, IsTheTextTheShortDateRuleGives)
{
    const CellCase& c = GetParam();
    const RegionalSettings regional = RegionalSettings(QString::fromUtf8(c.format)).withReferenceYear(2026);
    const QString direct = valueText(c.stored, kindOf(c.column), regional);
    ASSERT_EQ(direct, QString::fromUtf8(c.shown));

    QStringList cells = test::year(2, true);
    cells[c.column] = valueText(c.stored, kindOf(c.column), valueDates());
    const YearRows rows(RecordSet(Columns, {cells}));
    const YearRow row = rows.at(0);
    EXPECT_EQ(yearCellText(row, c.column, regional), direct);
    EXPECT_EQ(yearCellText(rows, 0, c.column, regional), direct);
    EXPECT_EQ(yearCells(row, regional).value(c.column), direct);

    // The windowless listing's bytes, field by field.
    std::string line;
    appendYearCellsUtf8(rows, 0, '\t', line, regional);
    EXPECT_EQ(QString::fromUtf8(line.data(), qsizetype(line.size())).split(u'\t').value(c.column), direct);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, YearCellText,
    testing::Values(
        CellCase{"NumberFromAnInteger", SessionIdColumn, QVariant(qint64(5)), "dd/MM/yyyy", "5"},
        CellCase{"NumberFromAFloatingValue", SessionIdColumn, QVariant(12.0), "dd/MM/yyyy", "12"},
        CellCase{"NumberStoredAsText", SessionIdColumn, QVariant(QStringLiteral("4")), "dd/MM/yyyy", "4"},
        CellCase{"NumberTextWithABlank", SessionIdColumn, QVariant(QStringLiteral("4 ")), "dd/MM/yyyy", "4 "},
        CellCase{"NumberTextWithALeadingZero", SessionIdColumn, QVariant(QStringLiteral("007")), "dd/MM/yyyy",
                 "007"},
        CellCase{"NumberNull", SessionIdColumn, QVariant(), "dd/MM/yyyy", ""},
        CellCase{"DateDayMonthYear", SdofyColumn, QVariant(QDate(2024, 4, 1)), "dd/MM/yyyy", "01/04/2024"},
        CellCase{"DateMonthDayYear", EdofyColumn, QVariant(QDate(2025, 3, 31)), "MM/dd/yyyy", "03/31/2025"},
        CellCase{"DateMonthName", OdofyColumn, QVariant(QDate(2024, 2, 29)), "d MMMM yyyy", "29 February 2024"},
        CellCase{"DateTwoDigitYear", SdofyColumn, QVariant(QDate(1960, 4, 1)), "dd/MM/yy", "01/04/60"},
        CellCase{"DateStoredAsIsoText", SdofyColumn, QVariant(QStringLiteral("2024-04-01")), "dd.MM.yyyy",
                 "01.04.2024"},
        CellCase{"DateWithATime", SdofyColumn, QVariant(QDateTime(QDate(2024, 4, 1), QTime(10, 30, 5))),
                 "dd/MM/yyyy", "01/04/2024 10:30:05"},
        CellCase{"DateTextWithATime", EdofyColumn, QVariant(QStringLiteral("2024-04-01 23:59:59.5")), "yyyy/MM/dd",
                 "2024/04/01 23:59:59"},
        CellCase{"DateAtMidnight", SdofyColumn, QVariant(QDateTime(QDate(2024, 4, 1), QTime(0, 0))), "dd/MM/yyyy",
                 "01/04/2024"},
        CellCase{"DateNull", SdofyColumn, QVariant(), "dd/MM/yyyy", ""},
        CellCase{"DateTextNotADate", EdofyColumn, QVariant(QStringLiteral("#01/04/2023#")), "dd/MM/yyyy",
                 "#01/04/2023#"},
        CellCase{"DateTextInAnotherFormat", OdofyColumn, QVariant(QStringLiteral("01/04/2023")), "MM/dd/yyyy",
                 "01/04/2023"},
        CellCase{"FlagTrue", IsActiveColumn, QVariant(true), "dd/MM/yyyy", "True"},
        CellCase{"FlagAccessTrue", IsActiveColumn, QVariant(qint64(-1)), "dd/MM/yyyy", "True"},
        CellCase{"FlagZero", IsFreshCounterStartColumn, QVariant(qint64(0)), "dd/MM/yyyy", "False"},
        CellCase{"FlagWordInLowerCase", IsDatabaseBreakColumn, QVariant(QStringLiteral("true")), "dd/MM/yyyy",
                 "True"},
        CellCase{"FlagOtherText", IsDatabaseBreakColumn, QVariant(QStringLiteral("Yes")), "dd/MM/yyyy", "Yes"},
        CellCase{"FlagNull", IsActiveColumn, QVariant(), "dd/MM/yyyy", ""},
        CellCase{"TagEmpty", TagColumn, QVariant(QString()), "dd/MM/yyyy", ""},
        CellCase{"TagLooksLikeADate", TagColumn, QVariant(QStringLiteral("2024-04-01")), "dd/MM/yyyy",
                 "2024-04-01"},
        CellCase{"CompanyCode", CompanyCodeColumn, QVariant(QStringLiteral("O'Neil")), "dd/MM/yyyy", "O'Neil"}),
    [](const testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

TEST(YearValues, NoValueIsNeitherEmptyNorZeroNorFalse)
{
    EXPECT_TRUE(YearNumber::read(QString()).isNull());
    EXPECT_EQ(YearNumber::read(QStringLiteral("0")), YearNumber::of(0));
    EXPECT_FALSE(YearNumber::read(QStringLiteral("0")).isNull());
    EXPECT_TRUE(YearFlag::read(QString()).isNull());
    EXPECT_EQ(YearFlag::read(QStringLiteral("False")), YearFlag::of(false));
    EXPECT_FALSE(YearFlag::of(false).isNull());
    EXPECT_TRUE(YearDate::read(QString()).isNull());
    EXPECT_EQ(YearDate::read(QStringLiteral("2024-04-01")), YearDate::of(QDate(2024, 4, 1)));
    EXPECT_EQ(YearDate::read(QStringLiteral("2024-04-01 00:00:00")), YearDate::of(QDate(2024, 4, 1)));
    const YearDate stored = YearDate::read(QStringLiteral("01/04/2024"));
    EXPECT_FALSE(stored.date.isValid());
    EXPECT_EQ(stored.text, QStringLiteral("01/04/2024"));
}

// A stored text is held one byte a character when it can be, and is the
// same text however it was made, read or cut into slices.
TEST(YearValues, AStoredTextIsTheTextItWasMadeFrom)
{
    const QString wideText = QString::fromUtf8("\xe2\x82\xac") + QString(StoredText::SliceSize - 2, QChar(u'x'))
                             + QString::fromUtf8("\xf0\x9f\x98\x80") + QStringLiteral("O'Neil");
    for (const QString& text : {QString(), QStringLiteral("O'Neil & Sons"), QString::fromUtf8("caf\xc3\xa9"),
                                QString(3 * StoredText::SliceSize + 5, QChar(u'v')), wideText}) {
        const StoredText stored(text);
        EXPECT_EQ(stored.toString(), text);
        EXPECT_EQ(stored.size(), text.size());
        EXPECT_EQ(stored.count(u'\''), text.count(u'\''));
        EXPECT_EQ(stored.latin1() != nullptr, text == QString::fromLatin1(text.toLatin1()));
        QString joined;
        bool splitPair = false;
        stored.forEachSlice([&](QStringView slice) {
            EXPECT_LE(slice.size(), StoredText::SliceSize + 1);
            splitPair = splitPair || slice.back().isHighSurrogate();
            joined += slice;
        });
        EXPECT_EQ(joined, text);
        EXPECT_FALSE(splitPair);
        EXPECT_EQ(stored, StoredText(text));
        EXPECT_EQ(stored == StoredText(text + u'!'), false);

        // Read from a record set, as a listing's row and as the current row.
        QStringList cells = test::year(2, true);
        cells[CompanyCodeColumn] = text;
        const RecordSet rs(Columns, {cells});
        EXPECT_EQ(YearRow::read(rs).CompanyCode, stored);
        EXPECT_EQ(YearRows(rs).at(0).CompanyCode, stored);
        EXPECT_EQ(yearCellText(YearRows(rs).at(0), CompanyCodeColumn, RegionalSettings()), text);
    }
}

// A row read again shares the long company code of the row it is like, and
// reads a changed one anew.
TEST(YearValues, ARowReadAgainSharesAnUnchangedCompanyCode)
{
    QStringList cells = test::year(2, true);
    cells[CompanyCodeColumn] = QString(100000, QChar(u'v'));
    const YearRows rows(RecordSet(Columns, {cells}));
    const YearRow loaded = rows.at(0);
    const YearRow again = rows.at(0, loaded);
    ASSERT_TRUE(again.CompanyCode.latin1());
    EXPECT_EQ(again.CompanyCode.latin1()->constData(), loaded.CompanyCode.latin1()->constData());
    EXPECT_EQ(again, loaded);

    cells[CompanyCodeColumn][5] = u'w';
    const YearRow changed = YearRows(RecordSet(Columns, {cells})).at(0, loaded);
    EXPECT_NE(changed.CompanyCode, loaded.CompanyCode);
    EXPECT_EQ(changed.CompanyCode.toString(), cells[CompanyCodeColumn]);
}

// A short date whose two-digit year reads back into another century: shown
// that way, but decided on the day itself.
class TwoDigitYears : public testing::Test {
protected:
    void SetUp() override
    {
        fakes.regional = RegionalSettings(QStringLiteral("dd/MM/yy")).withReferenceYear(2026);
        fakes.clock.set(QDateTime(QDate(1961, 4, 1), QTime(9, 0)));
        fakes.files.addFile(QStringLiteral("C:\\Prog\\Data.mdb"), QStringLiteral("database"));
        fakes.database.results[QStringLiteral("Select Count(*) From FinancialYear Where SessionID=3")] =
            test::singleValue(QStringLiteral("0"));
        table.setRows({{"1", "1959-04-01", "1960-03-31", "1959-04-01", "/59-60", "False", "MV01", "False", "True"},
                       {"2", "1960-04-01", "1961-03-31", "1960-04-01", "/60-61", "True", "MV01", "False", "True"}});
    }

    test::FakeServices fakes;
    test::FakeFinancialYearTable table{fakes.database};
    MessageBoxes boxes{fakes.dialogs, fakes.regional};
    InstallationService service{fakes.services(), boxes};
    MemoryFinancialYearView view;
    FinancialYear window{service, view};
};

TEST_F(TwoDigitYears, TheNextYearIsWorkedOutFromTheDayNotItsText)
{
    ASSERT_EQ(window.Form_Load(), CommandOutcome::Listed) << fakes.dialogs.texts().join(u'|').toStdString();
    const FinancialYearListing& listing = window.listing();
    ASSERT_TRUE(listing.next);
    // "01/04/60" would read back as 2060.
    EXPECT_EQ(listing.activeStart, QDate(1960, 4, 1));
    EXPECT_EQ(listing.next->start, QDate(1961, 4, 1));
    EXPECT_EQ(listing.next->end, QDate(1962, 3, 31));
    EXPECT_EQ(listing.next->row.Tag, QStringLiteral("/61-62"));

    // Shown in the short date, as the views show every year.
    ASSERT_TRUE(listing.active);
    EXPECT_EQ(yearCellText(*listing.active, SdofyColumn, fakes.regional), QStringLiteral("01/04/60"));
    EXPECT_EQ(yearCellText(listing.next->row, SdofyColumn, fakes.regional), QStringLiteral("01/04/61"));
    EXPECT_EQ(yearCellText(listing.next->row, EdofyColumn, fakes.regional), QStringLiteral("31/03/62"));

    // Today is the next year's first day: the rollover is due, and it writes
    // that day.
    EXPECT_EQ(RolloverVerdict::of(listing, fakes.clock.now().date(), DateGuard::FirstDay).reason,
              RolloverVerdict::Reason::GoesAhead);
    const RolloverPlan plan = window.planUpdate();
    EXPECT_EQ(plan.refusal, QString());
    EXPECT_TRUE(plan.insertStatement().contains(QStringLiteral("#01/Apr/1961#, #31/Mar/1962#, #01/Apr/1961#")))
        << plan.insertStatement().toStdString();
}

TEST_F(TwoDigitYears, TheYearAlreadyRolledOverIsKnownByItsDay)
{
    // The table already holds the year that starts today, active.
    table.setActive({{"3", "1961-04-01", "1962-03-31", "1961-04-01", "/61-62", "True", "MV01", "False", "True"}});
    ASSERT_EQ(window.Form_Load(), CommandOutcome::Listed) << fakes.dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(window.listing().activeStart, QDate(1961, 4, 1));
    EXPECT_EQ(RolloverVerdict::of(window.listing(), fakes.clock.now().date(), DateGuard::FirstDay).reason,
              RolloverVerdict::Reason::RolledOverToday);
}

} // namespace
} // namespace fyear
