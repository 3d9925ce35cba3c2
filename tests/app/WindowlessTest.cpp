#include "app/Windowless.h"

#include "financial_year/FinancialYearTable.h"
#include "financial_year/FinancialYearListing.h"
#include "platform/EventLog.h"
#include "platform/Paths.h"
#include "platform/Program.h"
#include "platform/console/ConsoleDialogs.h"
#include "support/Fakes.h"
#include "support/RolloverDay.h"

#include <QBuffer>
#include <QIODevice>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>
#include <optional>

namespace fyear {
namespace {

// The nine columns of a row, from their texts in the table's order.
YearRow yearRow(const QStringList& cells)
{
    return YearRows(RecordSet(FinancialYearTable::Columns, {cells})).at(0);
}

// A listing as a load shows it: where the data is, the rows as the query
// gave them (in the columns' order given, in batches of batchRows), and the
// next year when one was worked out.
struct Listing {
    QString location;
    QString fileName;
    QList<QStringList> rows;
    std::optional<QStringList> next;
    QStringList columns = FinancialYearTable::Columns;
    bool read = true; // whether the table could be read at all
    int batchRows = 2;
};

Listing listing(const QString& location, const QString& fileName, const QList<QStringList>& rows,
                const std::optional<QStringList>& next, const QStringList& columns = FinancialYearTable::Columns)
{
    return {location, fileName, rows, next, columns};
}

// Shows the listing on a ListingOutput writing to out, as the handlers do.
void show(const Listing& l, QTextStream& out)
{
    ListingOutput view(out);
    view.setLocationText(l.location);
    view.setFileNameText(l.fileName);
    view.showHeadings();
    if (!l.read)
        return;
    // The query's columns in its own order: each row rearranged to match.
    QList<QStringList> queried;
    for (const QStringList& row : l.rows) {
        QStringList cells;
        for (const QString& column : l.columns)
            cells << row[FinancialYearTable::Columns.indexOf(column)];
        queried << cells;
    }
    for (qsizetype first = 0; first < queried.size() || first == 0; first += l.batchRows) {
        view.showRows(YearRows(RecordSet(l.columns, queried.mid(first, l.batchRows))));
        if (queried.isEmpty())
            break;
    }
    view.showColumns();
    if (l.next)
        view.showNextYear(yearRow(*l.next));
    view.finish();
}

QString printed(const Listing& l)
{
    QString text;
    QTextStream out(&text, QIODevice::WriteOnly);
    show(l, out);
    return text;
}

const QString Headings = FinancialYearTable::Columns.join(u'\t');

TEST(WindowlessPrint, ListsWhereTheDataIsThenEveryRowAndMarksTheNextYear)
{
    // As the connection gives them; printed as the grid shows them.
    const QList<QStringList> rows = {
        {"1", "2022-04-01", "2023-03-31", "2022-04-01", "/22-23", "False", "MV", "False", "False"},
        {"2", "2023-04-01", "2024-03-31", "2023-04-01", "", "True", "MV", "False", "False"}};
    const QStringList next = {"3", "2024-04-01", "2025-03-31", "2024-04-01", "/24-25", "True", "MV", "False", "False"};
    const QList<QStringList> shownRows = {
        {"1", "01/04/2022", "31/03/2023", "01/04/2022", "/22-23", "False", "MV", "False", "False"},
        {"2", "01/04/2023", "31/03/2024", "01/04/2023", "", "True", "MV", "False", "False"}};
    const QStringList shownNext = {"3", "01/04/2024", "31/03/2025", "01/04/2024", "/24-25", "True", "MV", "False",
                                   "False"};
    // The query may give the columns in any order: the listing is in the table's.
    QStringList reversed = FinancialYearTable::Columns;
    std::reverse(reversed.begin(), reversed.end());
    for (const QStringList& columns : {FinancialYearTable::Columns, reversed}) {
        EXPECT_EQ(printed(listing(QStringLiteral("ACC"), QStringLiteral("/srv/Data.mdb"), rows, next, columns)),
                  QStringLiteral("Location\tACC\nFileName\t/srv/Data.mdb\n") + Headings + u'\n'
                      + shownRows[0].join(u'\t') + u'\n' + shownRows[1].join(u'\t') + u'\n' + shownNext.join(u'\t')
                      + QStringLiteral("\tnext\n"))
            << columns.first().toStdString();
    }

    // No next year: the rows alone. A table that could not be read: nothing
    // at all, not half a listing.
    EXPECT_EQ(printed(listing(QStringLiteral("ACC"), QStringLiteral("/srv/Data.mdb"), rows, std::nullopt)),
              QStringLiteral("Location\tACC\nFileName\t/srv/Data.mdb\n") + Headings + u'\n'
                  + shownRows[0].join(u'\t') + u'\n' + shownRows[1].join(u'\t') + u'\n');
    Listing unread = listing(QStringLiteral("ACC"), QString(), rows, next);
    unread.read = false;
    EXPECT_EQ(printed(unread), QString());
    // An empty table: where it is and its headings.
    EXPECT_EQ(printed(listing(QStringLiteral("ACC"), QStringLiteral("/srv/Data.mdb"), {}, std::nullopt)),
              QStringLiteral("Location\tACC\nFileName\t/srv/Data.mdb\n") + Headings + u'\n');
}

TEST(WindowlessPrint, EscapesWhatWouldSplitAFieldOrARow)
{
    const QStringList row = {"1", "01/04/2022", "31/03/2023", "01/04/2022", "/22\t23", "True", "MV\r\n01\\x",
                             "False", "False"};
    QStringList next = row;
    next[0] = QStringLiteral("2");
    next[4] = QStringLiteral("/23\n24");
    const QString text = printed(listing(QStringLiteral("ACC\n"), QStringLiteral("C:\\Data\\new\tData.mdb\r\n"),
                                         {row}, next));
    EXPECT_EQ(text, QStringLiteral("Location\tACC\\n\n"
                                   "FileName\tC:\\Data\\new\\tData.mdb\\r\\n\n")
                        + Headings
                        + QStringLiteral("\n"
                                         "1\t01/04/2022\t31/03/2023\t01/04/2022\t/22\\t23\tTrue\tMV\\r\\n01\\x\tFalse\tFalse\n"
                                         "2\t01/04/2022\t31/03/2023\t01/04/2022\t/23\\n24\tTrue\tMV\\r\\n01\\x\tFalse\tFalse\tnext\n"));
}

// A row holding a value longer than the output buffer is written a slice at
// a time, the same text as any other row: dates in the short date, each
// field escaped, the next year marked.
TEST(WindowlessPrint, ARowWithALongValueIsWrittenAsAnyOther)
{
    const QString longCode = QString(40000, QChar(u'v')) + QStringLiteral("\t") + QString(40000, QChar(u'w'));
    const QStringList row = {"7", "2022-04-01", "2023-03-31", "2022-04-01", "/22-23", "True", longCode, "", "False"};
    QStringList next = row;
    next[0] = QStringLiteral("8");
    next[1] = next[3] = QStringLiteral("2023-04-01");
    const QString shownCode = QString(40000, QChar(u'v')) + QStringLiteral("\\t") + QString(40000, QChar(u'w'));
    EXPECT_EQ(printed(listing(QStringLiteral("ACC"), QStringLiteral("/srv/Data.mdb"), {row}, next)),
              QStringLiteral("Location\tACC\nFileName\t/srv/Data.mdb\n") + Headings
                  + QStringLiteral("\n7\t01/04/2022\t31/03/2023\t01/04/2022\t/22-23\tTrue\t") + shownCode
                  + QStringLiteral("\t\tFalse\n8\t01/04/2023\t31/03/2023\t01/04/2023\t/22-23\tTrue\t") + shownCode
                  + QStringLiteral("\t\tFalse\tnext\n"));
}

// The standard output is a device: the listing is written to it as bytes.
// Every kind of cell must come out as the text stream would write it, from
// rows in the table's column order and in any other.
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
        QStringLiteral("2024-02-29"),                                         // a date, shown in the short date
        QStringLiteral("2024-02-29 10:30:00"),                                // with its time of day
    };
    const int columnCount = int(FinancialYearTable::Columns.size());
    QList<QStringList> rows;
    for (int r = 0; r < cells.size(); ++r) {
        QStringList row;
        for (int c = 0; c < columnCount; ++c)
            row << cells[(r + c) % cells.size()];
        rows << row;
    }
    QStringList reversed = FinancialYearTable::Columns;
    std::reverse(reversed.begin(), reversed.end());
    for (const QStringList& columns : {FinancialYearTable::Columns, reversed}) {
        const Listing l = listing(QStringLiteral("ACC"), QStringLiteral("/srv/Data.mdb"), rows, rows[4], columns);
        const QString text = printed(l);

        QBuffer device;
        ASSERT_TRUE(device.open(QIODevice::WriteOnly));
        QTextStream toDevice(&device);
        show(l, toDevice);
        toDevice.flush();
        EXPECT_EQ(QString::fromUtf8(device.data()), text) << columns.first().toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\\x1b[31m\\x7f\\x85\\x9f") + QChar(0xa0)));
        EXPECT_TRUE(text.contains(QString::fromUtf8("\xe2\x82\xac") + QStringLiteral("\\x9b\\t")));
        EXPECT_TRUE(text.endsWith(QStringLiteral("\tnext\n")));
        EXPECT_EQ(text.count(u'\n'), 2 + 1 + rows.size() + 1);
    }
}

class WindowlessRun : public testing::Test {
protected:
    void SetUp() override { test::scriptTwoYears(fakes); }
    // A windowless command line for version, pressing "Update Financial Year" when update.
    static CommandLine line(CommandLine::Version version, bool update = false)
    {
        CommandLine l;
        l.mode = CommandLine::Mode::Windowless;
        l.version = version;
        l.update = update;
        return l;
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
    EXPECT_EQ(Windowless::run(services(), line(CommandLine::Version::Automatic), out),
              ExitStatus::Ok);
    const QStringList lines = outText.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("Location\tACC"));
    EXPECT_EQ(lines[1], QStringLiteral("FileName\t") + paths::shownPath(QStringLiteral("C:\\Prog\\Data.mdb")));
    EXPECT_EQ(lines[2], FinancialYearTable::Columns.join(u'\t'));
    EXPECT_EQ(lines[5], QStringLiteral("3\t01/04/2024\t31/03/2025\t01/04/2024\t/24-25\tTrue\tMV\tFalse\tFalse\tnext"));
    EXPECT_EQ(errText, QString());
}

TEST_F(WindowlessRun, AVendorMessageIsAFailure)
{
    fakes.database.results[FinancialYearTable::activeYearQuery(QStringLiteral("ACC"))] =
        RecordSet(FinancialYearTable::Columns, {});
    EXPECT_EQ(Windowless::run(services(), line(CommandLine::Version::Vel), out),
              ExitStatus::Failed);
    EXPECT_EQ(errText, ApplicationTitle + QStringLiteral(": Please Contact Your Vendor!!!\n"));
    EXPECT_FALSE(outText.contains(QStringLiteral("next")));
}

TEST_F(WindowlessRun, UpdateOnAnotherDayIsRefusedByTheDateGuardAfterTheListing)
{
    EXPECT_EQ(Windowless::run(services(), line(CommandLine::Version::Vel, true), out), ExitStatus::Refused);
    EXPECT_TRUE(outText.contains(QStringLiteral("\tnext\n")));
    // After the message, when the rollover was due: here a year ago, too
    // long ago to be caught up.
    // What to do instead names this installation and version, quoted for the shell.
    const QString command = QStringLiteral("fyear --no-window --program-folder ")
                            + CommandLine::quoted(QStringLiteral("C:\\Prog"), CommandLine::platformShell())
                            + QStringLiteral(" --vel");
    EXPECT_EQ(errText, ApplicationTitle + QStringLiteral(": You Can not Update Financial Year\nCheck Your System Date.\n"
                                                         "Date guard: The rollover was due on 2024-04-01; the year it "
                                                         "starts ended on 2025-03-31, so it can no longer be caught up: "
                                                         "fyear rolls over only a year that is still running. Nothing "
                                                         "was changed. Add the years that have ended by hand (\"")
                           + command + QStringLiteral(" --update --dry-run\" shows the statements that add the first "
                                                      "of them), as \"SEVERAL MISSED YEARS\" in man fyear says; then ")
                           + command + QStringLiteral(" --update --catch-up rolls over the year running now.\n"));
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

TEST_F(WindowlessRun, AnUntrappedErrorIsShownAndEndsTheRunAsFailed)
{
    fakes.database.failStatementContaining = QStringLiteral("Order By");
    EXPECT_EQ(Windowless::run(services(), line(CommandLine::Version::Vel), out), ExitStatus::Failed);
    EXPECT_EQ(errText, ApplicationTitle + QStringLiteral(": ") + fakes.database.failDescription + u'\n');
    EXPECT_EQ(outText, QString());
    EXPECT_EQ(fakes.database.connectionsAlive, 0);
}

TEST_F(WindowlessRun, Ka5WithoutTypeFileIsAFatalStop)
{
    EXPECT_EQ(Windowless::run(services(), line(CommandLine::Version::Ka5), out), ExitStatus::FatalStop);
    EXPECT_EQ(errText, QString());
    EXPECT_EQ(outText, QString());
    EXPECT_EQ(fakes.database.connectionsAlive, 0);
}

// A completed rollover reports the end of the program: the run returns 0 at
// once, after the listing and the two messages, and everything it opened is
// gone when it returns.
TEST_F(WindowlessRun, ARolloverOnItsDayEndsTheRunWithStatusZeroLeavingNothingOpen)
{
    test::scriptRolloverDay(fakes);

    EXPECT_EQ(Windowless::run(services(), line(CommandLine::Version::Vel, true), out), ExitStatus::Ok);
    // The listing, then the record of the rollover as the last line.
    EXPECT_TRUE(outText.endsWith(QStringLiteral("\tnext\nRolled over to financial year /24-25 (2024-04-01 to "
                                                "2025-03-31); backup: ")
                                + paths::shownPath(QStringLiteral("C:\\Prog\\01042024080000_Data.mdb")) + u'\n'))
        << outText.toStdString();
    EXPECT_EQ(errText, QStringLiteral("Information...: Backup Saved To Disk Location\n")
                           + paths::shownPath(QStringLiteral("C:\\Prog\\Data.mdb")) + u'\n'
                           + ApplicationTitle + QStringLiteral(": Financial Year Updated Successfully!!!\n"));
    EXPECT_EQ(fakes.database.executed().size(), 2);
    EXPECT_TRUE(fakes.files.fileExists(QStringLiteral("C:\\Prog\\01042024080000_Data.mdb")));
    EXPECT_GT(fakes.database.connectionsCreated, 0);
    EXPECT_EQ(fakes.database.connectionsAlive, 0);
}

// The events a scheduled run records, kept in memory.
struct MemoryEventLog : EventLog {
    void record(EventLevel level, const QString& text) override { events.push_back({level, text}); }
    std::vector<std::pair<EventLevel, QString>> events;
};

// Each scheduled run leaves one event, at the level of its outcome, with what
// it said: nothing due, rolled over (with the backup's name), refused (a
// missed day), failed. Runs that are not scheduled leave none.
TEST_F(WindowlessRun, AScheduledRunRecordsItsOutcomeInTheEventLog)
{
    const struct {
        const char* name;
        std::function<void(test::FakeServices&)> script;
        int status;
        EventLevel level;
        QString said;
    } cases[] = {
        {"nothing due", [](test::FakeServices& f) { f.clock.set(QDateTime(QDate(2024, 3, 1), QTime(8, 0))); },
         ExitStatus::Ok, EventLevel::Information,
         QStringLiteral("Next financial year rollover due on 2024-04-01; nothing to do today.")},
        {"rolled over", [](test::FakeServices& f) { test::scriptRolloverDay(f); }, ExitStatus::Ok,
         EventLevel::Information,
         QStringLiteral("backup: ") + paths::shownPath(QStringLiteral("C:\\Prog\\01042024080000_Data.mdb"))},
        {"missed", [](test::FakeServices&) {}, ExitStatus::Refused, EventLevel::Warning,
         QStringLiteral("Financial year rollover was due on 2024-04-01 and did not run")},
        {"failed",
         [](test::FakeServices& f) { f.database.failStatementContaining = QStringLiteral("Order By"); },
         ExitStatus::Failed, EventLevel::Error, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeServices fresh;
        test::scriptTwoYears(fresh);
        c.script(fresh);
        const Services s = fresh.services();
        const Services shown{s.files, s.settings, s.clock, s.regional, dialogs, s.program, s.connections};
        CommandLine scheduled = line(CommandLine::Version::Vel, true);
        scheduled.ifDue = true;
        outText.clear();
        errText.clear();
        MemoryEventLog log;
        EXPECT_EQ(Windowless::run(shown, scheduled, out, &log), c.status) << errText.toStdString();
        ASSERT_EQ(log.events.size(), 1u);
        EXPECT_EQ(log.events[0].first, c.level);
        const QString& text = log.events[0].second;
        EXPECT_TRUE(text.startsWith(QStringLiteral("fyear --update --if-due for %1 ended with status %2.\n")
                                        .arg(fresh.program.programFolder())
                                        .arg(c.status)))
            << text.toStdString();
        const QString said = c.said.isEmpty() ? fresh.database.failDescription : c.said;
        EXPECT_TRUE(text.contains(said)) << text.toStdString();
        // What it said is still said where it was.
        EXPECT_TRUE((outText + errText).contains(said)) << (outText + errText).toStdString();
    }

    MemoryEventLog log;
    EXPECT_EQ(Windowless::run(services(), line(CommandLine::Version::Vel, true), out, &log), ExitStatus::Refused);
    EXPECT_TRUE(log.events.empty()) << "a rollover asked for by an operator is not a scheduled run";
}

} // namespace
} // namespace fyear
