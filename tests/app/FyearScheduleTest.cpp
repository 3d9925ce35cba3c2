// The scheduled run (--if-due) and the dry run (--dry-run) through the built
// program, on real embedded installations, with the date set by libfaketime.

#include "FyearInstallation.h"

#include "support/Unwritable.h"

#include <QDirIterator>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace fyear {
namespace {

using test::RunResult;

// The next year of every installation here starts on this day.
const QDate NewYear(2027, 4, 1);

enum class Kind { Vel, ServerIdentity };

class FyearScheduleFixture : public test::FyearWindowless {
protected:
    void SetUp() override
    {
        FyearWindowless::SetUp();
        ASSERT_TRUE(test::dateCanBeSet()) << "faketime is needed (Debian package faketime)";
    }

    QString install(Kind kind)
    {
        const QList<FinancialYearRow> rows = FinancialYearDatabase::generate(3, NewYear, QStringLiteral("MV01"));
        if (kind == Kind::Vel) {
            createAccess(rows);
            return accessFile();
        }
        return createServerInstallation(rows, FinancialYearDatabase::SessionIdKind::Identity);
    }

    // The program run at 09:00 on day (plus the hours given).
    RunResult runOn(const QDate& day, const QStringList& arguments, int hour = 9)
    {
        startAt = QStringLiteral("%1 %2:00:00").arg(day.toString(Qt::ISODate)).arg(hour, 2, 10, QChar(u'0'));
        return run(arguments);
    }

    // Every file of the installation (program folder, server folder and
    // per-user settings) with its content.
    QMap<QString, QByteArray> files() const
    {
        QMap<QString, QByteArray> all;
        QDirIterator it(temp.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            all.insert(path, bytesOf(path));
        }
        return all;
    }

    // The start of every command the program tells the operator to run on
    // this installation.
    QString command() const { return QStringLiteral("fyear --no-window --program-folder ") + shown(program); }
    // What is said once the missed year has ended too.
    QString yearsEnded() const
    {
        return QStringLiteral("the year it starts ended on 2028-03-31, so it can no longer be caught up: fyear rolls "
                              "over only a year that is still running. Nothing was changed. Add the years that have "
                              "ended by hand (\"")
               + command()
               + QStringLiteral(" --update --dry-run\" shows the statements that add the first of them), as \"SEVERAL "
                                "MISSED YEARS\" in man fyear says; then ")
               + command() + QStringLiteral(" --update --catch-up rolls over the year running now.");
    }
    QString catchUpAdvice() const
    {
        return command() + QStringLiteral(" --update --catch-up rolls it over up to 2028-03-31.");
    }

    QStringList backups() const
    {
        QStringList found;
        const QRegularExpression name(QStringLiteral("^\\d{14}_(Data\\.mdb|Records\\.bak)$"));
        for (const QString& f : QDir(program).entryList(QDir::Files))
            if (name.match(f).hasMatch())
                found << f;
        return found;
    }

    static QStringList linesStarting(const QStringList& lines, const QString& key)
    {
        QStringList found;
        for (const QString& l : lines)
            if (l.startsWith(key + u'\t'))
                found << l.mid(key.size() + 1);
        return found;
    }

    // A backup's stamp without its seconds: libfaketime starts the clock at the
    // given moment and lets it run, so a slow start may reach the next second.
    static QStringList stampToTheMinute(QStringList lines)
    {
        static const QRegularExpression stamp(QStringLiteral("(\\d{12})\\d\\d_"));
        for (QString& l : lines)
            l.replace(stamp, QStringLiteral("\\1ss_"));
        return lines;
    }

    // The last line of a rollover of the next year, whose backup is the
    // file named in the program folder.
    QString recordLine(const QString& backup) const
    {
        return QStringLiteral("Rolled over to financial year /27-28 (2027-04-01 to 2028-03-31); backup: ")
               + shown(program + u'/' + backup);
    }

    static int activeRows(const QList<QStringList>& rows)
    {
        return static_cast<int>(std::count_if(rows.begin(), rows.end(),
                                              [](const QStringList& r) { return r[5] == QStringLiteral("True"); }));
    }

    // The run ended with the success message, and the table holds the year
    // starting on NewYear as its only active one.
    void expectRolledOver(const RunResult& r, const QString& database)
    {
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith(QStringLiteral("Financial Year: Financial Year Updated Successfully!!!\n")))
            << r.err.toStdString();
        const QList<QStringList> rolled = tableOf(database);
        ASSERT_EQ(rolled.size(), 4);
        EXPECT_EQ(rolled[3][1], QStringLiteral("01/04/2027"));
        EXPECT_EQ(rolled[3][4], QStringLiteral("/27-28"));
        EXPECT_EQ(activeRows(rolled), 1);
        EXPECT_EQ(rolled[3][5], QStringLiteral("True"));
    }

};

class FyearSchedule : public FyearScheduleFixture, public testing::WithParamInterface<Kind> {};

std::string kindName(const testing::TestParamInfo<Kind>& info)
{
    return info.param == Kind::Vel ? "Vel" : "ServerIdentity";
}

TEST_P(FyearSchedule, AScheduledRunIsQuietUntilTheDayRollsOverOnItAndIsQuietAfterwards)
{
    const Kind kind = GetParam();
    const QString database = install(kind);
    const QStringList ifDue{QStringLiteral("--update"), QStringLiteral("--if-due")};

    const QMap<QString, QByteArray> before = files();
    RunResult r = runOn(NewYear.addDays(-1), ifDue);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringList{QStringLiteral("Next financial year rollover due on 2027-04-01; nothing to do today.")});
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(files(), before);

    r = runOn(NewYear, ifDue);
    expectRolledOver(r, database);
    const QStringList copies = backups();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(copies[0].startsWith(QStringLiteral("01042027"))) << copies[0].toStdString();
    // The one line a scheduled rollover writes is its record.
    EXPECT_EQ(r.out, QStringList{recordLine(copies[0])});

    // Later that day, and the day after: nothing more to do.
    const QMap<QString, QByteArray> after = files();
    r = runOn(NewYear, ifDue, 15);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringList{QStringLiteral(
                         "Financial year starting 2027-04-01 already rolled over; next rollover due on 2028-04-01.")});
    EXPECT_EQ(r.err, QString());
    r = runOn(NewYear.addDays(1), ifDue);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringList{QStringLiteral("Next financial year rollover due on 2028-04-01; nothing to do today.")});
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(files(), after);
}

TEST_P(FyearSchedule, AMissedDayIsNotQuietAndAnErrorKeepsItsStatus)
{
    const Kind kind = GetParam();
    const QString database = install(kind);
    const QStringList ifDue{QStringLiteral("--update"), QStringLiteral("--if-due")};

    const QMap<QString, QByteArray> before = files();
    RunResult r = runOn(NewYear.addDays(2), ifDue);
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    // The line names the command that catches the day up; the refusal then
    // says the same after its message.
    EXPECT_EQ(r.out, QStringList{QStringLiteral("Financial year rollover was due on 2027-04-01 and did not run; ")
                                 + catchUpAdvice()});
    EXPECT_EQ(r.err, QStringLiteral("Financial Year: You Can not Update Financial Year\nCheck Your System Date.\n"
                                    "Date guard: The rollover was due on 2027-04-01; ") + catchUpAdvice() + u'\n');
    EXPECT_EQ(files(), before);

    // No active year: no next year to roll over to, on the day as on any other.
    {
        EmbeddedConnection connection{RegionalSettings()};
        connection.openFile(database);
        connection.execute(QStringLiteral("Update FinancialYear Set IsActive='False'"));
    }
    const QMap<QString, QByteArray> inactive = files();
    r = runOn(NewYear, ifDue);
    EXPECT_EQ(r.status, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Please Contact Your Vendor!!!"))) << r.err.toStdString();
    EXPECT_EQ(files(), inactive);
}

TEST_P(FyearSchedule, AMissedFirstDayIsCaughtUpLaterInTheYearWithItsRecord)
{
    const Kind kind = GetParam();
    const QString database = install(kind);
    const QStringList catchUp{QStringLiteral("--update"), QStringLiteral("--catch-up")};
    const QDate day = NewYear.addDays(10);

    // The names of the backups of the first ten seconds are taken: the
    // record names the copy actually written, under its numbered name.
    const QString suffix = kind == Kind::Vel ? QStringLiteral("_Data.mdb") : QStringLiteral("_Records.bak");
    for (int second = 0; second < 10; ++second)
        writeFile(QStringLiteral("/%1%2").arg(QDateTime(day, QTime(9, 0, second)).toString(QStringLiteral("ddMMyyyyHHmmss")), suffix),
                  "taken");
    const QMap<QString, QByteArray> before = files();

    RunResult r = runOn(day, catchUp);
    expectRolledOver(r, database);

    QStringList written;
    const QRegularExpression numbered(QStringLiteral("^11042027\\d{6}_2") + QRegularExpression::escape(suffix) + u'$');
    for (const QString& f : QDir(program).entryList(QDir::Files))
        if (numbered.match(f).hasMatch())
            written << f;
    ASSERT_EQ(written.size(), 1) << QDir(program).entryList().join(u' ').toStdString();
    ASSERT_GE(r.out.size(), 2) << r.out.join(u'\n').toStdString();
    EXPECT_EQ(r.out[r.out.size() - 2], QStringLiteral("Caught up on 2027-04-11: the rollover due on 2027-04-01 has run."));
    EXPECT_EQ(r.out.last(), recordLine(written[0]));
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (it.key() != database) {
            EXPECT_EQ(bytesOf(it.key()), it.value()) << it.key().toStdString();
        }
    }

    // Caught up once: the next year now starts in 2028, and a second
    // catch-up is refused, writing nothing.
    const QMap<QString, QByteArray> after = files();
    r = runOn(day, catchUp, 15);
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("Financial Year: You Can not Catch Up Financial Year\n")))
        << r.err.toStdString();
    EXPECT_EQ(files(), after);
}

INSTANTIATE_TEST_SUITE_P(Installations, FyearSchedule, testing::Values(Kind::Vel, Kind::ServerIdentity), kindName);

TEST_F(FyearSchedule, TheCatchUpRunsOnALaterDayOfTheNextYearOnlyAndADryRunSaysSo)
{
    install(Kind::Vel);
    const QMap<QString, QByteArray> before = files();
    // day, what the dry run says after "The catch-up would ", when the rollover is due
    const struct {
        QDate day;
        QString dryRun;
        QString due;
    } cases[] = {
        {NewYear.addDays(-1), QStringLiteral("be refused. The rollover is due on 2027-04-01."),
         QStringLiteral("The rollover is due on 2027-04-01.")},
        {NewYear, QStringLiteral("be refused. The rollover is due today, 2027-04-01: ") + command()
                      + QStringLiteral(" --update rolls it over."),
         QStringLiteral("The rollover is due today, 2027-04-01: ") + command() + QStringLiteral(" --update rolls it over.")},
        {NewYear.addDays(1), QStringLiteral("go ahead today."), QString()},
        {QDate(2028, 3, 31), QStringLiteral("go ahead today."), QString()},
        {QDate(2028, 4, 1),
         QStringLiteral("be refused. The rollover was due on 2027-04-01; ") + yearsEnded(),
         QStringLiteral("The rollover was due on 2027-04-01; ") + yearsEnded()},
    };
    for (const auto& c : cases) {
        const std::string day = c.day.toString(Qt::ISODate).toStdString();
        const bool goesAhead = c.due.isEmpty();
        RunResult r = runOn(c.day, {QStringLiteral("--update"), QStringLiteral("--catch-up"), QStringLiteral("--dry-run")});
        EXPECT_EQ(r.status, goesAhead ? 0 : 1) << day << r.err.toStdString();
        EXPECT_EQ(r.err, QStringLiteral("Dry run: The catch-up would ") + c.dryRun + QStringLiteral(" Nothing was written.\n"))
            << day;
        EXPECT_EQ(linesStarting(r.out, QStringLiteral("Statement")).size(), 4) << day;
        EXPECT_EQ(files(), before) << day;
        if (goesAhead)
            continue;
        r = runOn(c.day, {QStringLiteral("--update"), QStringLiteral("--catch-up")});
        EXPECT_EQ(r.status, 1) << day << r.err.toStdString();
        EXPECT_EQ(r.err, QStringLiteral("Financial Year: You Can not Catch Up Financial Year\nA missed rollover can be "
                                        "caught up after the next Financial Year's first day (2027-04-01) up to its "
                                        "last day (2028-03-31) only.\nDate guard: ") + c.due + u'\n')
            << day;
        EXPECT_FALSE(r.out.join(u'\n').contains(QStringLiteral("Rolled over"))) << day;
        EXPECT_EQ(files(), before) << day;
    }
}

// The command printed for a missed day, pasted into a shell as it stands,
// catches up this installation, in a folder whose name the shell would
// otherwise split and expand, and never the one remembered for the user.
TEST_F(FyearSchedule, TheCommandPrintedForAMissedDayRunsAsPastedOnThisInstallation)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the command is pasted into a POSIX shell here";
#endif
    // Another installation with the same years, remembered for the user.
    const QString other = program;
    install(Kind::Vel);
    const QByteArray otherBefore = bytesOf(accessFile());
    test::userSettingsAt(config).setValue(QStringLiteral("fyear"), QStringLiteral("Installation"),
                                          QStringLiteral("ProgramFolder"), other);
    program = temp.filePath(QStringLiteral("Mivra's office $HOME"));
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Layouts")));
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Report")));
    const QString database = install(Kind::Vel);

    const RunResult missed = runOn(NewYear.addDays(2), {QStringLiteral("--vel"), QStringLiteral("--update"),
                                                        QStringLiteral("--if-due")});
    EXPECT_EQ(missed.status, 1) << missed.err.toStdString();
    const QString before = QStringLiteral("Financial year rollover was due on 2027-04-01 and did not run; ");
    const QString after = QStringLiteral(" rolls it over up to 2028-03-31.");
    ASSERT_EQ(missed.out.size(), 1);
    ASSERT_TRUE(missed.out[0].startsWith(before) && missed.out[0].endsWith(after)) << missed.out[0].toStdString();
    const QString command = missed.out[0].mid(before.size(), missed.out[0].size() - before.size() - after.size());
    EXPECT_EQ(command, QStringLiteral("fyear --no-window --program-folder '") + temp.path()
                           + QStringLiteral("/Mivra'\\''s office $HOME' --vel --update --catch-up"));

    // The words a shell makes of it, then the program run with them.
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("set -- ") + command + QStringLiteral("; printf '%s\\n' \"$@\"")});
    ASSERT_TRUE(shell.waitForFinished(10000));
    const QStringList words = QString::fromUtf8(shell.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(words.value(0), QStringLiteral("fyear"));
    nameProgramFolder = false;
    const RunResult r = runOn(NewYear.addDays(2), words.mid(1));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(tableOf(database).size(), 4) << "this installation is caught up";
    EXPECT_EQ(bytesOf(other + QStringLiteral("/Data.mdb")), otherBefore) << "the remembered one is left alone";
}

// A data file, or its folder, that the user running the program may not
// write: the dry run says the rollover would fail, naming which and what to
// do, and the rollover on the day refuses before it backs anything up.
TEST_F(FyearSchedule, AFileOrFolderTheRunCannotWriteIsToldByTheDryRunAndNothingIsBackedUp)
{
    install(Kind::Vel);
    const QMap<QString, QByteArray> before = files();
    for (const QString& target : {accessFile(), program}) {
        const std::string label = target.toStdString();
        const test::Unwritable unwritable(target);
        if (!unwritable.made())
            GTEST_SKIP() << "cannot make " << label << " unwritable to this user";
        const QString named = (target == program ? QStringLiteral("The folder ") : QStringLiteral("The data file "))
                              + shown(target) + QStringLiteral(" cannot be written");

        RunResult r = runOn(NewYear, {QStringLiteral("--update"), QStringLiteral("--dry-run")});
        EXPECT_EQ(r.status, 2) << label << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(named)) << label << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("write permission"))) << label << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("The rollover would fail."))) << label << r.err.toStdString();

        r = runOn(NewYear, {QStringLiteral("--update")});
        EXPECT_EQ(r.status, 2) << label << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(named)) << label << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("Backup Saved"))) << label << r.err.toStdString();
        EXPECT_EQ(backups(), QStringList()) << label;
        EXPECT_EQ(files(), before) << label;
    }
}

TEST_F(FyearSchedule, ADryRunShowsThePlanWritesNothingAndSaysWhetherItWouldGoAhead)
{
    install(Kind::Vel);
    const QStringList dryRun{QStringLiteral("--update"), QStringLiteral("--dry-run")};
    const QString folder = program;
    const auto statements = [](int id) {
        const QString insert = QStringLiteral(
            "Insert into FinancialYear (SessionID,SDOFY,EDOFY,ODOFY,Tag,IsActive,CompanyCode,IsFreshCounterStart,"
            "IsDatabaseBreak)  values (%1, #01/Apr/%2#, #31/Mar/%3#, #01/Apr/%2#, '/%4-%5',True,'MV01',False,False)");
        const int year = 2027 + id - 4;
        return QStringList{QStringLiteral("Select * From FinancialYear Where IsActive=True"),
                           QStringLiteral("Select Count(*) From FinancialYear Where SessionID=%1").arg(id),
                           insert.arg(id).arg(year).arg(year + 1).arg(year % 100).arg((year + 1) % 100),
                           QStringLiteral("Update FinancialYear  Set IsActive=False Where SessionID <>%1").arg(id)};
    };

    // The day before: the plan, and the date guard would refuse.
    QMap<QString, QByteArray> before = files();
    RunResult r = runOn(NewYear.addDays(-1), dryRun);
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_EQ(stampToTheMinute(linesStarting(r.out, QStringLiteral("Backup"))),
              stampToTheMinute(QStringList{shown(folder + QStringLiteral("/31032027090000_Data.mdb"))}));
    const QStringList plannedStatements = linesStarting(r.out, QStringLiteral("Statement"));
    EXPECT_EQ(plannedStatements, statements(4));
    EXPECT_EQ(linesStarting(r.out, QStringLiteral("Connection")), QStringList());
    EXPECT_EQ(r.err, QStringLiteral("Dry run: The date guard would refuse: the next financial year starts on "
                                    "2027-04-01. Nothing was written.\n"));
    const QStringList plannedRows = linesStarting(r.out, QStringLiteral("After"));
    EXPECT_EQ(files(), before);

    // On the day: it would go ahead, and the rows it shows are the rows the
    // rollover then leaves.
    r = runOn(NewYear, dryRun);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QStringLiteral("Dry run: The rollover would go ahead today. Nothing was written.\n"));
    EXPECT_EQ(stampToTheMinute(linesStarting(r.out, QStringLiteral("Backup"))),
              stampToTheMinute(QStringList{shown(folder + QStringLiteral("/01042027090000_Data.mdb"))}));
    EXPECT_EQ(linesStarting(r.out, QStringLiteral("Statement")), plannedStatements);
    EXPECT_EQ(linesStarting(r.out, QStringLiteral("After")), plannedRows);
    EXPECT_EQ(files(), before);
    EXPECT_EQ(backups(), QStringList());

    ASSERT_EQ(runOn(NewYear, {QStringLiteral("--update")}).status, 0);
    QStringList table;
    for (const QStringList& row : tableOf(accessFile()))
        table << row.join(u'\t');
    EXPECT_EQ(table, plannedRows);
    ASSERT_EQ(plannedRows.size(), 4);
    EXPECT_EQ(activeRows(tableOf(accessFile())), 1);

    // After the rollover: later that day it would fail (done already); the
    // day after, the next year's date guard would refuse. The plan is the
    // year after's.
    before = files();
    r = runOn(NewYear, dryRun, 15);
    EXPECT_EQ(r.status, 2) << r.err.toStdString();
    EXPECT_EQ(r.err, QStringLiteral("Dry run: The financial year starting 2027-04-01 was rolled over today. "
                                    "Nothing was written.\n"));
    EXPECT_EQ(linesStarting(r.out, QStringLiteral("Statement")), statements(5));
    EXPECT_EQ(linesStarting(r.out, QStringLiteral("After")).size(), 5);
    // The rollover asked again that day refuses with the dry run's status.
    r = runOn(NewYear, {QStringLiteral("--update")}, 15);
    EXPECT_EQ(r.status, 2) << r.err.toStdString();
    EXPECT_EQ(r.err, QStringLiteral("Financial Year: You Can not Update Financial Year\nCheck Your System Date.\n"
                                    "Date guard: The financial year starting 2027-04-01 was rolled over today; the "
                                    "next rollover is due on 2028-04-01.\n"));
    r = runOn(NewYear.addDays(1), dryRun);
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_EQ(files(), before);
}

// What the dry run says is what the rollover then does, on the same day:
// each date is read once, and a null flag is written as it was.
struct AgreementCase {
    const char* name;
    QString shortDate;  // the regional short date format ("" for the default)
    QDate newYear;      // the first day of the listed next year, and the day of both runs
    QString alteration; // a statement run on the table before both
    QStringList newRow; // the row the table then ends with, as read back (dates day/month/year)
};

class FyearDryRunAgrees : public FyearScheduleFixture, public testing::WithParamInterface<AgreementCase> {};

TEST_P(FyearDryRunAgrees, TheDryRunAndTheRolloverDoTheSame)
{
    const AgreementCase& c = GetParam();
    createAccess(FinancialYearDatabase::generate(3, c.newYear, QStringLiteral("MV01")));
    if (!c.alteration.isEmpty())
        alter(c.alteration);
    if (!c.shortDate.isEmpty())
        test::userSettingsAt(config).setValue(PlatformSettings::Application, PlatformSettings::RegionalSection,
                                          PlatformSettings::ShortDateKey, c.shortDate);

    const RunResult dry = runOn(c.newYear, {QStringLiteral("--update"), QStringLiteral("--dry-run")});
    EXPECT_EQ(dry.status, 0) << dry.err.toStdString();
    EXPECT_EQ(dry.err, QStringLiteral("Dry run: The rollover would go ahead today. Nothing was written.\n"));
    const QStringList planned = linesStarting(dry.out, QStringLiteral("After"));

    const RunResult run = runOn(c.newYear, {QStringLiteral("--update")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QList<QStringList> table = tableOf(accessFile());
    ASSERT_EQ(table.size(), 4);
    EXPECT_EQ(table.last(), c.newRow);
    EXPECT_EQ(activeRows(table), 1);

    // The listing afterwards shows the rows the dry run said it would leave.
    const RunResult after = runOn(c.newYear, {});
    QStringList listed;
    for (const QString& line : after.out)
        if (!line.startsWith(QStringLiteral("Location\t")) && !line.startsWith(QStringLiteral("FileName\t"))
            && line != test::Heading && !line.endsWith(QStringLiteral("\tnext")))
            listed << line;
    EXPECT_EQ(listed, planned);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FyearDryRunAgrees,
    testing::Values(
        AgreementCase{"TwoDigitYears", QStringLiteral("d/M/yy"), QDate(2030, 4, 1), QString(),
                      {QStringLiteral("4"), QStringLiteral("01/04/2030"), QStringLiteral("31/03/2031"),
                       QStringLiteral("01/04/2030"), QStringLiteral("/30-31"), QStringLiteral("True"),
                       QStringLiteral("MV01"), QStringLiteral("False"), QStringLiteral("False")}},
        AgreementCase{"NullFlags", QString(), QDate(2027, 4, 1),
                      QStringLiteral("Update FinancialYear Set IsFreshCounterStart=Null, IsDatabaseBreak=Null "
                                     "Where SessionID=3"),
                      {QStringLiteral("4"), QStringLiteral("01/04/2027"), QStringLiteral("31/03/2028"),
                       QStringLiteral("01/04/2027"), QStringLiteral("/27-28"), QStringLiteral("True"),
                       QStringLiteral("MV01"), QString(), QString()}}),
    [](const testing::TestParamInfo<AgreementCase>& info) { return info.param.name; });

// A short date with a two-digit year reads "01/04/89" as 1989 in 2027: the
// years are decided on their days, and shown in the short date all the same.
TEST_F(FyearSchedule, TwoDigitYearsOfAnotherCenturyAreDecidedOnTheirDays)
{
    createAccess(FinancialYearDatabase::generate(3, QDate(2090, 4, 1), QStringLiteral("MV01")));
    test::userSettingsAt(config).setValue(PlatformSettings::Application, PlatformSettings::RegionalSection,
                                          PlatformSettings::ShortDateKey, QStringLiteral("dd/MM/yy"));
    const RunResult r = runOn(NewYear, {QStringLiteral("--update"), QStringLiteral("--dry-run")});
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_EQ(r.err, QStringLiteral("Dry run: The date guard would refuse: the next financial year starts on "
                                    "2090-04-01. Nothing was written.\n"));
    EXPECT_EQ(linesStarting(r.out, QStringLiteral("Statement")).value(2),
              QStringLiteral("Insert into FinancialYear (SessionID,SDOFY,EDOFY,ODOFY,Tag,IsActive,CompanyCode,"
                             "IsFreshCounterStart,IsDatabaseBreak)  values (4, #01/Apr/2090#, #31/Mar/2091#, "
                             "#01/Apr/2090#, '/90-91',True,'MV01',False,False)"));
    const QStringList after = linesStarting(r.out, QStringLiteral("After"));
    ASSERT_EQ(after.size(), 4);
    EXPECT_EQ(after[3], QStringLiteral("4\t01/04/90\t31/03/91\t01/04/90\t/90-91\tTrue\tMV01\tFalse\tFalse"));
}

TEST_F(FyearSchedule, ADryRunOnSqlServerMasksThePasswordAndNamesTheServersBackup)
{
    install(Kind::ServerIdentity);
    const QMap<QString, QByteArray> before = files();
    const RunResult r = runOn(NewYear, {QStringLiteral("--update"), QStringLiteral("--dry-run")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(stampToTheMinute(linesStarting(r.out, QStringLiteral("Backup"))),
              stampToTheMinute(QStringList{shown(program + QStringLiteral("/01042027090000_Records.bak"))}));
    // The statement names the file as the program builds it; only the line
    // shown for the operator writes it with "/".
    const QStringList connection = linesStarting(r.out, QStringLiteral("Connection"));
    ASSERT_EQ(connection.size(), 1);
    EXPECT_FALSE(connection[0].contains(QStringLiteral("qovnd"))) << connection[0].toStdString();
    EXPECT_EQ(connection[0], QStringLiteral("Provider=SQLOLEDB;Server=EMB;Database=Records ;User Id='sa' ;Password=**** "));
    EXPECT_EQ(stampToTheMinute(linesStarting(r.out, QStringLiteral("BackupStatement"))),
              stampToTheMinute(QStringList{QStringLiteral("Backup Database [Records] To Disk ='") + shown(program)
                          + QStringLiteral("\\01042027090000_Records.bak'")}));
    EXPECT_EQ(linesStarting(r.out, QStringLiteral("Note")).size(), 1);
    EXPECT_EQ(linesStarting(r.out, QStringLiteral("Statement")).size(), 6) << r.out.join(u'\n').toStdString();
    EXPECT_FALSE(r.out.join(u'\n').contains(QStringLiteral("qovnd")));
    EXPECT_EQ(files(), before);

    // A refused login: it would fail, says why, and writes nothing.
    writeFile(QStringLiteral("/Layouts/DBID.dll"), "sa:wrong");
    const QMap<QString, QByteArray> withLogin = files();
    const RunResult refused = runOn(NewYear, {QStringLiteral("--update"), QStringLiteral("--dry-run")});
    EXPECT_EQ(refused.status, 2) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.startsWith(QStringLiteral("Financial Year: Login failed for user 'sa'.")))
        << refused.err.toStdString();
    EXPECT_EQ(linesStarting(refused.out, QStringLiteral("Statement")), QStringList());
    EXPECT_EQ(files(), withLogin);
}

} // namespace
} // namespace fyear
