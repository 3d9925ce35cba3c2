// The rollover through the built program, windowless, on real embedded
// databases whose next year starts today.

#include "FyearInstallation.h"

#include "platform/Paths.h"
#include "support/FinancialYearFixture.h"

#include <QRegularExpression>

#include <algorithm>

namespace fyear {
namespace {

using test::RunResult;

enum class Kind { Vel, Ka5Access, ServerIdentity, ServerPlain };

class FyearRollover : public test::FyearWindowless, public testing::WithParamInterface<Kind> {
protected:
    // Makes the installation; returns the database file.
    QString install(Kind kind, const QList<FinancialYearRow>& rows)
    {
        switch (kind) {
        case Kind::Vel:
            createAccess(rows);
            return accessFile();
        case Kind::Ka5Access:
            createAccess(rows);
            writeFile(QStringLiteral("/Layouts/DBType.dll"), "ACC\r\n");
            return accessFile();
        case Kind::ServerIdentity:
            return createServerInstallation(rows, FinancialYearDatabase::SessionIdKind::Identity);
        case Kind::ServerPlain:
            return createServerInstallation(rows, FinancialYearDatabase::SessionIdKind::Plain);
        }
        return {};
    }
    // What the label and the first box name: the database file for Access,
    // the program folder for SQL Server.
    QString dataPath(Kind kind) const
    {
        return kind == Kind::ServerIdentity || kind == Kind::ServerPlain ? program
                                                                          : program + QStringLiteral("/Data.mdb");
    }
    // The backups in the folder they are written to.
    QStringList backups(Kind kind) const
    {
        const bool server = kind == Kind::ServerIdentity || kind == Kind::ServerPlain;
        const QRegularExpression name(server ? QStringLiteral("^\\d{14}_Records\\.bak$")
                                             : QStringLiteral("^\\d{14}_Data\\.mdb$"));
        QStringList found;
        for (const QString& f : QDir(program).entryList(QDir::Files))
            if (name.match(f).hasMatch())
                found << program + u'/' + f;
        return found;
    }
    // A day as the listing shows it (dd/MM/yyyy), in ISO form.
    static QString isoOf(const QString& shown)
    {
        return QDate::fromString(shown, QStringLiteral("dd/MM/yyyy")).toString(Qt::ISODate);
    }
    static QList<FinancialYearRow> yearsEndingToday(qint64 days = 0)
    {
        return FinancialYearDatabase::generate(3, QDate::currentDate().addDays(days), QStringLiteral("MV01"));
    }
    static int activeRows(const QList<QStringList>& rows)
    {
        return static_cast<int>(std::count_if(rows.begin(), rows.end(),
                                              [](const QStringList& r) { return r[5] == QStringLiteral("True"); }));
    }
};

TEST_P(FyearRollover, OnTheFirstDayItBacksUpAddsTheYearAndLeavesItTheOnlyActiveOne)
{
    const Kind kind = GetParam();
    const QString database = install(kind, yearsEndingToday());
    const QList<QStringList> before = tableOf(database);
    ASSERT_EQ(before.size(), 3);
    // A database only its owner may read has backups only its owner may read.
    ASSERT_TRUE(QFile::setPermissions(database, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    const RunResult r = run({QStringLiteral("--update")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QStringLiteral("Information...: Backup Saved To Disk Location\n") + shown(dataPath(kind))
                         + QStringLiteral("\nFinancial Year: Financial Year Updated Successfully!!!\n"));

    // The listing's next year is what was written; the record of it comes last.
    ASSERT_GE(r.out.size(), 2);
    const QString nextLine = r.out[r.out.size() - 2];
    ASSERT_TRUE(nextLine.endsWith(QStringLiteral("\tnext"))) << r.out.join(u'\n').toStdString();
    const QStringList next = nextLine.split(u'\t').mid(0, 9);
    const QList<QStringList> after = tableOf(database);
    ASSERT_EQ(after.size(), 4);
    EXPECT_EQ(after.mid(0, 3).size(), 3);
    EXPECT_EQ(after[3], next);
    EXPECT_EQ(after[3][0], QStringLiteral("4"));
    EXPECT_EQ(after[3][1], QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(activeRows(after), 1);
    EXPECT_EQ(after[3][5], QStringLiteral("True"));
    for (int i = 0; i < 3; ++i) {
        QStringList was = before[i];
        was[5] = QStringLiteral("False");
        EXPECT_EQ(after[i], was) << i;
    }

    // The backup is named by today's date and opens as the database it was.
    const QStringList copies = backups(kind);
    ASSERT_EQ(copies.size(), 1) << QDir(program).entryList().join(u' ').toStdString();
    EXPECT_TRUE(QFileInfo(copies[0]).fileName().startsWith(QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))));
    EXPECT_EQ(tableOf(copies[0]), before);
#ifndef Q_OS_WIN
    // (Windows files have access lists instead of group and other users' bits.)
    EXPECT_EQ(QFileInfo(copies[0]).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif

    // The last line records the new year and the backup's full name.
    EXPECT_EQ(r.out.last(), QStringLiteral("Rolled over to financial year %1 (%2 to %3); backup: %4")
                                .arg(next[4], isoOf(next[1]), isoOf(next[2]),
                                     shown(program + u'/' + QFileInfo(copies[0]).fileName())));
}

std::string kindName(const testing::TestParamInfo<Kind>& info)
{
    static const char* const names[] = {"Vel", "Ka5Access", "ServerIdentity", "ServerPlain"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Installations, FyearRollover,
                         testing::Values(Kind::Vel, Kind::Ka5Access, Kind::ServerIdentity, Kind::ServerPlain),
                         kindName);

TEST_P(FyearRollover, OnAnyOtherDayTheDateGuardRefusesAndNothingIsTouched)
{
    const Kind kind = GetParam();
    // After the message, the refusal says when the rollover is due.
    // (the next year's first and last day, ISO) -> when the rollover is due
    const struct {
        qint64 days;
        QString (*due)(const QString& start, const QString& end);
    } cases[] = {
        {1, [](const QString& start, const QString&) { return QStringLiteral("The rollover is due on %1.").arg(start); }},
        {-1, [](const QString& start, const QString& end) {
             return QStringLiteral("The rollover was due on %1; {command} --update --catch-up rolls it over "
                                   "up to %2.").arg(start, end);
         }},
    };
    for (const auto& c : cases) {
        const qint64 days = c.days;
        const QString database = install(kind, yearsEndingToday(days));
        const QByteArray before = bytesOf(database);
        const RunResult r = run({QStringLiteral("--update")});
        EXPECT_EQ(r.status, 1) << days << r.err.toStdString();
        ASSERT_TRUE(!r.out.isEmpty() && r.out.last().endsWith(QStringLiteral("\tnext")))
            << r.out.join(u'\n').toStdString();
        const QStringList next = r.out.last().split(u'\t');
        EXPECT_EQ(r.err, QStringLiteral("Financial Year: You Can not Update Financial Year\nCheck Your System Date.\n"
                                        "Date guard: ")
                             + c.due(isoOf(next[1]), isoOf(next[2]))
                                   .replace(QStringLiteral("{command}"),
                                            QStringLiteral("fyear --no-window --program-folder ") + shown(program))
                             + u'\n');
        EXPECT_EQ(bytesOf(database), before);
        EXPECT_EQ(backups(kind), QStringList());
    }
}

TEST_F(FyearRollover, ASecondRunTheSameDayFindsTheYearRolledOverAndWritesNothing)
{
    install(Kind::Vel, yearsEndingToday());
    ASSERT_EQ(run({QStringLiteral("--update")}).status, 0);
    const QByteArray rolled = bytesOf(accessFile());
    // Its next year now starts a year from today: refused as a year already
    // rolled over, with the status a dry run gives it.
    const RunResult again = run({QStringLiteral("--update")});
    EXPECT_EQ(again.status, 2) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains(QStringLiteral("was rolled over today"))) << again.err.toStdString();
    EXPECT_EQ(bytesOf(accessFile()), rolled);
}

TEST_F(FyearRollover, TwoRunsAtOnceRollTheYearOverOnce)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (const QString& f : backups(Kind::Vel))
            QFile::remove(f);
        install(Kind::Vel, yearsEndingToday());
        QProcess first, second;
        start(first, {QStringLiteral("--update")});
        start(second, {QStringLiteral("--update")});
        const RunResult a = finish(first);
        const RunResult b = finish(second);
        QList<int> statuses{a.status, b.status};
        std::sort(statuses.begin(), statuses.end());
        EXPECT_EQ(statuses[0], 0) << a.err.toStdString() << b.err.toStdString();
        // The loser either listed the old table and was refused inside the
        // transaction, or listed the new one and found it rolled over today:
        // a year already rolled over either way, with the same status.
        EXPECT_EQ(statuses[1], 2) << a.err.toStdString() << b.err.toStdString();
        const RunResult& loser = a.status == 0 ? b : a;
        EXPECT_TRUE(loser.err.contains(QStringLiteral("Financial Year Already Updated!!!"))
                    || loser.err.contains(QStringLiteral("was rolled over today")))
            << loser.err.toStdString();
        const QList<QStringList> after = tableOf(accessFile());
        EXPECT_EQ(after.size(), 4);
        EXPECT_EQ(activeRows(after), 1);
    }
}

TEST_F(FyearRollover, APathFileLineWithBlanksAroundItBacksUpTheVeryFileTheConnectionOpened)
{
    // The program runs in a working folder of its own, which must stay empty.
    const QString work = temp.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(work));
    const QString absolute = temp.filePath(QStringLiteral("data"));
    // A relative line is the program folder's for Vel only: Ka5 takes the
    // line as it stands.
    const struct {
        QByteArray line;
        QString folder; // where the database is, and its backup goes
        QString shown;  // the database file as the message names it
        bool vel;
    } cases[] = {
        {" " + QFile::encodeName(absolute), absolute, absolute + QStringLiteral("\\Data.mdb"), false},
        {"\t" + QFile::encodeName(absolute) + " \t", absolute, absolute + QStringLiteral("\\Data.mdb"), false},
        {" \tData2 ", program + QStringLiteral("/Data2"), program + QStringLiteral("\\Data2\\Data.mdb"), true},
    };
    for (const Kind kind : {Kind::Vel, Kind::Ka5Access}) {
        for (const auto& c : cases) {
            if (c.vel && kind != Kind::Vel)
                continue;
            SCOPED_TRACE(testing::Message() << kindName(testing::TestParamInfo<Kind>(kind, 0)) << " '"
                                            << c.line.toStdString() << "'");
            QDir(c.folder).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(c.folder));
            install(kind, {});
            QFile::remove(accessFile());
            const QString database = c.folder + QStringLiteral("/Data.mdb");
            FinancialYearDatabase::createFile(database, yearsEndingToday(), FinancialYearDatabase::SessionIdKind::Plain,
                                              true);
            const QList<QStringList> before = tableOf(database);
            // Written as the installation writes it: with the platform's separators.
            writeFile(QStringLiteral("/Layouts/MivraPath.txt"),
                      QFile::encodeName(shown(QFile::decodeName(c.line))) + "\r\n");

            QProcess process;
            process.setWorkingDirectory(work);
            start(process, {QStringLiteral("--update")});
            const RunResult r = finish(process);
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
            EXPECT_TRUE(r.err.startsWith(QStringLiteral("Information...: Backup Saved To Disk Location\n")
                                         + paths::shownPath(shown(c.shown)) + u'\n'))
                << r.err.toStdString();
            EXPECT_EQ(tableOf(database).size(), 4);
            // The backup is beside the database, a copy of what was rolled over.
            const QStringList copies =
                QDir(c.folder).entryList({QStringLiteral("*_Data.mdb")}, QDir::Files);
            ASSERT_EQ(copies.size(), 1) << QDir(c.folder).entryList().join(u' ').toStdString();
            EXPECT_EQ(tableOf(c.folder + u'/' + copies[0]), before);
            EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
            EXPECT_EQ(backups(kind), QStringList());
        }
    }
}

TEST_F(FyearRollover, ASessionIdStoredAsTextIsTheYearItNumbersAndIsNeverAddedTwice)
{
    using Fixture = test::FinancialYearFixture;
    // Year 4 stored as text under another number is no year 4: the rollover
    // adds it, and the update leaves only the new row active.
    {
        Fixture fixture(Fixture::SessionId::Text);
        const QList<FinancialYearRow> years = yearsEndingToday();
        fixture.add(years).setLast(QStringLiteral("SessionID"), Fixture::Value::text(QStringLiteral("3 ")));
        fixture.writeFile(install(Kind::Vel, years));
        const RunResult r = run({QStringLiteral("--update")});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        const QList<QStringList> after = tableOf(accessFile());
        ASSERT_EQ(after.size(), 4);
        EXPECT_EQ(activeRows(after), 1);
        EXPECT_EQ(after.last()[5], QStringLiteral("True"));
        for (const QString& f : backups(Kind::Vel))
            QFile::remove(f);
    }
    // Year 4 is already in the table, inactive, its SessionID stored as text
    // by another tool; the listing's next year is 4 as well. The Access-style
    // installation comes first: the server's writes the type file.
    for (const Kind kind : {Kind::Vel, Kind::ServerPlain}) {
        for (const Fixture::SessionId declared : {Fixture::SessionId::Text, Fixture::SessionId::Untyped}) {
            for (const QString& stored : {QStringLiteral("4"), QStringLiteral("4 "), QStringLiteral(" 4 ")}) {
                SCOPED_TRACE(testing::Message() << int(declared) << " '" << stored.toStdString() << "' "
                                                << kindName(testing::TestParamInfo<Kind>(kind, 0)));
                const QList<FinancialYearRow> years = yearsEndingToday();
                FinancialYearRow taken = years.last();
                taken.sessionId = 4;
                taken.isActive = false;
                Fixture fixture(declared);
                fixture.add(years).add(taken).setLast(QStringLiteral("SessionID"), Fixture::Value::text(stored));
                QString database = install(kind, years);
                if (kind == Kind::Vel)
                    fixture.writeFile(database);
                else
                    database = fixture.writeServer(temp.filePath(QStringLiteral("server")), QStringLiteral("Records"),
                                                   QStringLiteral("sa"), QStringLiteral("qovnd"));
                const QByteArray before = bytesOf(database);

                const RunResult r = run({QStringLiteral("--update")});
                EXPECT_EQ(r.status, 2) << r.err.toStdString();
                EXPECT_TRUE(r.err.contains(QStringLiteral("Financial Year 4 Already Exists."))) << r.err.toStdString();
                EXPECT_EQ(bytesOf(database), before);
                EXPECT_EQ(backups(kind), QStringList());
            }
        }
    }
}

TEST_F(FyearRollover, ACompanyCodeWithAnApostropheRoundTrips)
{
    for (const Kind kind : {Kind::Vel, Kind::ServerPlain}) {
        const QString database =
            install(kind, FinancialYearDatabase::generate(3, QDate::currentDate(), QStringLiteral("O'Neil & Co")));
        const RunResult r = run({QStringLiteral("--update")});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        const QList<QStringList> after = tableOf(database);
        ASSERT_EQ(after.size(), 4);
        EXPECT_EQ(after[3][6], QStringLiteral("O'Neil & Co"));
    }
}

TEST_F(FyearRollover, AWriteTheDatabaseRefusesLeavesTheTableExactlyAsItWas)
{
    for (const char* statement : {"INSERT", "UPDATE"}) {
        SCOPED_TRACE(statement);
        for (const QString& f : backups(Kind::Vel))
            QFile::remove(f);
        install(Kind::Vel, yearsEndingToday());
        {
            EmbeddedConnection connection{RegionalSettings()};
            connection.openFile(accessFile());
            connection.execute(QStringLiteral("Create Trigger refuse Before %1 On FinancialYear Begin "
                                              "Select Raise(Abort, 'The disk is full'); End")
                                   .arg(QString::fromLatin1(statement)));
        }
        const QList<QStringList> before = tableOf(accessFile());
        const RunResult r = run({QStringLiteral("--update")});
        EXPECT_EQ(r.status, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("The disk is full"))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("Successfully")));
        EXPECT_EQ(tableOf(accessFile()), before);
        // The backup was made and reported before the table was touched.
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("Information...: Backup Saved To Disk Location")));
        EXPECT_EQ(backups(Kind::Vel).size(), 1);
    }
}

TEST_F(FyearRollover, AProgramKilledInTheMiddleOfItsWritesLeavesTheTableAsItWas)
{
    install(Kind::Vel, yearsEndingToday());
    const QList<QStringList> before = tableOf(accessFile());
    // The update is kept busy for a while, so that the program can be
    // killed after its insert and before it commits.
    holdInside(accessFile(), QStringLiteral("Update"), 100000000);
    ASSERT_NO_FATAL_FAILURE(killOnceBackupSaved({QStringLiteral("--update")}, 200));
    EXPECT_EQ(tableOf(accessFile()), before);

    // The next run finds the table whole and rolls it over.
    release(accessFile());
    const RunResult r = run({QStringLiteral("--update")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(tableOf(accessFile()).size(), 4);
}

} // namespace
} // namespace fyear
