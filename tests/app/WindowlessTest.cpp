#include "app/Windowless.h"

#include "financial_year/FinancialYearTable.h"
#include "platform/MemoryGrid.h"
#include "platform/Program.h"
#include "platform/console/ConsoleDialogs.h"
#include "support/Fakes.h"

#include <QBuffer>
#include <QIODevice>
#include <QTextStream>

#include <gtest/gtest.h>

namespace fyear {
namespace {

TEST(WindowlessPrint, ListsWhereTheDataIsThenEveryRowAndMarksTheNextYear)
{
    MemoryGrid grid;
    grid.setCols(3);
    grid.setRows(3);
    grid.setTextMatrix(0, 0, QStringLiteral("A"));
    grid.setTextMatrix(0, 1, QStringLiteral("B"));
    grid.setTextMatrix(1, 0, QStringLiteral("1"));
    grid.setTextMatrix(2, 0, QStringLiteral("2"));
    grid.setTextMatrix(2, 2, QStringLiteral("x"));
    grid.setRow(2);
    for (int c = 0; c < 3; ++c) {
        grid.setCol(c);
        grid.setCellBackColor(Colour(255, 255, 0));
    }
    QString text;
    QTextStream out(&text, QIODevice::WriteOnly);
    Windowless::print(QStringLiteral("ACC"), QStringLiteral("/srv/Data.mdb"), grid, 2, out);
    EXPECT_EQ(text, QStringLiteral("Location\tACC\nFileName\t/srv/Data.mdb\nA\tB\t\n1\t\t\n2\t\tx\tnext\n"));
}

TEST(WindowlessPrint, EscapesWhatWouldSplitAFieldOrARow)
{
    MemoryGrid grid;
    grid.setCols(2);
    grid.setRows(2);
    grid.setTextMatrix(0, 0, QStringLiteral("Tag"));
    grid.setTextMatrix(0, 1, QStringLiteral("Code"));
    grid.setTextMatrix(1, 0, QStringLiteral("/22\t23"));
    grid.setTextMatrix(1, 1, QStringLiteral("MV\r\n01\\x"));
    QString text;
    QTextStream out(&text, QIODevice::WriteOnly);
    Windowless::print(QStringLiteral("ACC\n"), QStringLiteral("C:\\Data\\new\tData.mdb\r\n"), grid, -1, out);
    EXPECT_EQ(text, QStringLiteral("Location\tACC\\n\n"
                                   "FileName\tC:\\Data\\new\\tData.mdb\\r\\n\n"
                                   "Tag\tCode\n"
                                   "/22\\t23\tMV\\r\\n01\\x\n"));
}

// The standard output is a device: the listing is written to it as bytes.
// Every kind of cell must come out as the text stream would write it.
TEST(WindowlessPrint, ToADeviceWritesWhatATextStreamWould)
{
    const QStringList cells = {
        QString(),
        QStringLiteral("plain /24-25"),
        QString::fromUtf8("caf\xc3\xa9 \xc3\xbf"),                       // above 0x7F, below 0x100
        QString::fromUtf8("\xe2\x82\xac \xe6\x97\xa5"),                  // above 0xFF
        QStringLiteral("tab\there, line\r\nend"),
        QString(QChar(0)) + QStringLiteral("\x1b[31m\x7f") + QChar(0x85) + QChar(0x9f) + QChar(0xa0),
        QString::fromUtf8("\xe2\x82\xac") + QChar(0x9b) + QStringLiteral("\t"), // wide and control together
        QString(70000, QChar(u'z')),                                          // past the output buffer
    };
    MemoryGrid grid;
    grid.setCols(3);
    grid.setRows(int(cells.size()));
    for (int r = 0; r < cells.size(); ++r)
        for (int c = 0; c < 3; ++c)
            grid.setTextMatrix(r, c, cells[(r + c) % cells.size()]);

    QString text;
    QTextStream toText(&text, QIODevice::WriteOnly);
    Windowless::print(QStringLiteral("ACC"), QStringLiteral("/srv/Data.mdb"), grid, 4, toText);

    QBuffer device;
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    QTextStream toDevice(&device);
    Windowless::print(QStringLiteral("ACC"), QStringLiteral("/srv/Data.mdb"), grid, 4, toDevice);
    toDevice.flush();
    EXPECT_EQ(QString::fromUtf8(device.data()), text);
    EXPECT_TRUE(text.contains(QStringLiteral("\\x1b[31m\\x7f\\x85\\x9f") + QChar(0xa0)));
    EXPECT_TRUE(text.contains(QString::fromUtf8("\xe2\x82\xac") + QStringLiteral("\\x9b\\t")));
}

class WindowlessRun : public testing::Test {
protected:
    void SetUp() override
    {
        const QList<QStringList> rows = {
            {"1", "01/04/2022", "31/03/2023", "01/04/2022", "/22-23", "False", "MV", "False", "False"},
            {"2", "01/04/2023", "31/03/2024", "01/04/2023", "/23-24", "True", "MV", "False", "False"}};
        fakes.database.results[FinancialYearTable::ListQuery] = RecordSet(FinancialYearTable::Columns, rows);
        fakes.database.results[FinancialYearTable::activeYearQuery(QStringLiteral("ACC"))] =
            RecordSet(FinancialYearTable::Columns, {rows[1]});
    }
    Services services()
    {
        Services s = fakes.services();
        return Services{s.files, s.settings, s.clock, s.regional, dialogs, s.program, s.connections};
    }

    test::FakeServices fakes;
    QString inputText, outText, errText;
    QTextStream in{&inputText, QIODevice::ReadOnly};
    QTextStream out{&outText, QIODevice::WriteOnly};
    QTextStream err{&errText, QIODevice::WriteOnly};
    ConsoleDialogs dialogs{in, err};
};

TEST_F(WindowlessRun, StartsUpLikeTheWindowAndPrintsTheListing)
{
    EXPECT_EQ(Windowless::run(services(), CommandLine::Version::Automatic, false, out),
              ExitStatus::Ok);
    const QStringList lines = outText.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("Location\tACC"));
    EXPECT_EQ(lines[1], QStringLiteral("FileName\tC:\\Prog\\Data.mdb"));
    EXPECT_EQ(lines[2], FinancialYearTable::Columns.join(u'\t'));
    EXPECT_EQ(lines[5], QStringLiteral("3\t01/04/2024\t31/03/2025\t01/04/2024\t/24-25\tTrue\tMV\tFalse\tFalse\tnext"));
    EXPECT_EQ(errText, QString());
}

TEST_F(WindowlessRun, AVendorMessageIsAFailure)
{
    fakes.database.results[FinancialYearTable::activeYearQuery(QStringLiteral("ACC"))] =
        RecordSet(FinancialYearTable::Columns, {});
    EXPECT_EQ(Windowless::run(services(), CommandLine::Version::Vel, false, out),
              ExitStatus::Failed);
    EXPECT_EQ(errText, ApplicationTitle + QStringLiteral(": Please Contact Your Vendor!!!\n"));
    EXPECT_FALSE(outText.contains(QStringLiteral("next")));
}

TEST_F(WindowlessRun, UpdateOnAnotherDayIsRefusedByTheDateGuardAfterTheListing)
{
    EXPECT_EQ(Windowless::run(services(), CommandLine::Version::Vel, true, out), ExitStatus::Refused);
    EXPECT_TRUE(outText.contains(QStringLiteral("\tnext\n")));
    EXPECT_EQ(errText, ApplicationTitle + QStringLiteral(": You Can not Update Financial Year\nCheck Your System Date.\n"));
    EXPECT_TRUE(fakes.database.executed().isEmpty());
}

TEST_F(WindowlessRun, TheExitStatusFollowsWhatTheCommandReported)
{
    const struct {
        CommandOutcome outcome;
        int status;
    } cases[] = {{CommandOutcome::Listed, ExitStatus::Ok},         {CommandOutcome::Nothing, ExitStatus::Ok},
                 {CommandOutcome::Refused, ExitStatus::Refused},   {CommandOutcome::NoNextYear, ExitStatus::Failed},
                 {CommandOutcome::Failed, ExitStatus::Failed}};
    for (const auto& c : cases)
        EXPECT_EQ(Windowless::exitStatusOf(c.outcome), c.status) << static_cast<int>(c.outcome);
}

TEST_F(WindowlessRun, AnUntrappedErrorIsShownAndEndsTheProgram)
{
    fakes.database.failStatementContaining = QStringLiteral("Order By");
    try {
        Windowless::run(services(), CommandLine::Version::Vel, false, out);
        FAIL() << "the program went on";
    } catch (const test::ProgramEnded& ended) {
        EXPECT_EQ(ended.exitStatus, ExitStatus::Failed);
    }
    EXPECT_EQ(errText, ApplicationTitle + QStringLiteral(": ") + fakes.database.failDescription + u'\n');
    EXPECT_EQ(outText, QString());
}

TEST_F(WindowlessRun, Ka5WithoutTypeFileIsAFatalStop)
{
    try {
        Windowless::run(services(), CommandLine::Version::Ka5, false, out);
        FAIL() << "the program went on";
    } catch (const test::ProgramEnded& ended) {
        EXPECT_EQ(ended.exitStatus, ExitStatus::FatalStop);
    }
    EXPECT_EQ(errText, QString());
}

} // namespace
} // namespace fyear
