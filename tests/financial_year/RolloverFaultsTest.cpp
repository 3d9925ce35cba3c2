// The rollover's handlers on real embedded databases and real files, with one
// step broken on purpose through the fault switches around the engine and the
// file system. After every fault the table is exactly what it was, the
// operator reads why, and the window can roll the year over on the next try.

#include "engine/EmbeddedConnection.h"
#include "environment/InstallationService.h"
#include "financial_year/FinancialYear.h"
#include "financial_year/MemoryFinancialYearView.h"
#include "financial_year/RolloverStatements.h"
#include "make_db/FinancialYearDatabase.h"
#include "platform/RecordSet.h"
#include "platform/Paths.h"
#include "platform/RunTimeError.h"
#include "platform/database/DatabaseConnectionFactory.h"
#include "platform/local/IniSettingsStore.h"
#include "platform/local/LocalFileSystem.h"
#include "support/Fakes.h"
#include "support/FaultyConnectionFactory.h"
#include "support/QStringPrinter.h"
#include "support/RegisteredEngines.h"
#include "views/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/types.h>
#endif

namespace fyear {
namespace {

enum class Installation { Access, ServerPlain, ServerIdentity };

const QDate Today(2025, 4, 1);

class RealRollover : public testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Layouts")));
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Report")));
    }

    // Makes the installation, whose next year starts today; returns its database file.
    QString install(Installation kind)
    {
        const auto rows = FinancialYearDatabase::generate(3, Today, QStringLiteral("MV01"));
        if (kind == Installation::Access) {
            database = program + QStringLiteral("/Data.mdb");
            FinancialYearDatabase::createFile(database, rows, FinancialYearDatabase::SessionIdKind::Plain, true);
            return database;
        }
        const QString server = temp.filePath(QStringLiteral("server"));
        FinancialYearDatabase::createServer(server, QStringLiteral("Records"), QStringLiteral("sa"),
                                            QStringLiteral("qovnd"), rows,
                                            kind == Installation::ServerIdentity
                                                ? FinancialYearDatabase::SessionIdKind::Identity
                                                : FinancialYearDatabase::SessionIdKind::Plain,
                                            true);
        writeFile(QStringLiteral("/Layouts/DBType.dll"), "SQL\r\n");
        writeFile(QStringLiteral("/Report/DatabaseType.dll"), "1\r\n");
        settings.setValue(QStringLiteral("MivraVelZelKa5-1"), QStringLiteral("ActiveData"),
                          QStringLiteral("DataBaseName"), QStringLiteral("Records"));
        settings.setValue(QStringLiteral("MivraVelZelKa5-1"), QStringLiteral("MivraServer"),
                          QStringLiteral("ServerName"), QStringLiteral("EMB"));
        settings.setValue(QStringLiteral("fyear"), QStringLiteral("EmbeddedServers"), QStringLiteral("EMB"), server);
        database = server + QStringLiteral("/Records.sqlite");
        return database;
    }
    void writeFile(const QString& relative, const QByteArray& bytes)
    {
        QFile f(program + relative);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QList<QStringList> table() const { return FinancialYearDatabase::readTable(database); }

    // Presses "Update Financial Year"; the exit status when the program
    // ended, -1 when the window stays.
    int click(FinancialYear& window)
    {
        outcome = window.cmdFYearUpdate_Click();
        return programEndStatus(outcome).value_or(-1);
    }

    QTemporaryDir temp;
    const QString program = temp.filePath(QStringLiteral("prog"));
    QString database;
    LocalFileSystem localFiles;
    test::FaultyFileSystem files{localFiles};
    IniSettingsStore settings{temp.filePath(QStringLiteral("config"))};
    test::FakeClock clock{QDateTime(Today, QTime(10, 20, 30))};
    RegionalSettings regional = RegionalSettings::fromStore(settings);
    test::ScriptedDialogs dialogs;
    test::FakeProgram programService{program};
    DatabaseConnectionFactory realConnections{settings, regional, test::registeredEngines()};
    test::FaultyConnectionFactory connections{realConnections};
    Services services{files, settings, clock, regional, dialogs, programService, connections};
    CommandOutcome outcome = CommandOutcome::Nothing;
};

struct Fault {
    const char* name;
    Installation installation;
    std::function<void(RealRollover&)> arm; // breaks one step, after the load
    std::function<void(RealRollover&)> mend; // undoes what arm did to the files, if anything
    QString says;                            // what the operator reads
    bool backupMade;                         // whether a backup was written before the fault
    bool copyLeft;                           // whether an Access-style copy stays beside the file
};

class RolloverUnderFault : public RealRollover, public testing::WithParamInterface<Fault> {};

TEST_P(RolloverUnderFault, TheTableStaysWholeTheReasonIsShownAndTheNextTryRollsOver)
{
    const Fault& fault = GetParam();
    install(fault.installation);
    const QList<QStringList> before = table();
    ASSERT_EQ(before.size(), 3);

    MessageBoxes boxes{services.dialogs, services.regional};
    InstallationService service(services, boxes);
    MemoryFinancialYearView view;
    FinancialYear window(service, view);
    ASSERT_EQ(window.Form_Load(), CommandOutcome::Listed) << dialogs.texts().join(u'|').toStdString();
    const qsizetype shownAtLoad = dialogs.shown.size();

    fault.arm(*this);
    EXPECT_EQ(click(window), -1);
    EXPECT_EQ(outcome, CommandOutcome::Failed);
    const QStringList texts = dialogs.texts().mid(shownAtLoad);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.last().contains(fault.says)) << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Financial Year Updated Successfully!!!")));
    EXPECT_EQ(texts.first().startsWith(QStringLiteral("Backup Saved To Disk Location")), fault.backupMade)
        << texts.join(u'|').toStdString();
    EXPECT_EQ(table(), before);
    EXPECT_EQ(connections.faultsFired() + files.faultsFired(), fault.mend ? 0 : 1);
    // A copy that failed, or that the disk did not take, is not left behind.
    EXPECT_EQ(QDir(program).entryList({QStringLiteral("*_Data.mdb")}, QDir::Files | QDir::Hidden).size(),
              fault.copyLeft ? 1 : 0);

    // Mended, the same window rolls the year over and ends the program.
    if (fault.mend)
        fault.mend(*this);
    EXPECT_EQ(click(window), ExitStatus::Ok) << dialogs.texts().join(u'|').toStdString();
    const QList<QStringList> after = table();
    ASSERT_EQ(after.size(), 4);
    int active = 0;
    for (const QStringList& row : after)
        active += row[5] == QStringLiteral("True");
    EXPECT_EQ(active, 1);
    EXPECT_EQ(after[3][5], QStringLiteral("True"));
    EXPECT_EQ(after[3][1], QStringLiteral("01/04/2025"));
}

// What the operator is told comes as values, in order: where the backup is
// while the table is still as it was listed, then the update once it is
// written; for both database kinds.
class RolloverTellsInOrder : public RealRollover, public testing::WithParamInterface<Installation> {};

TEST_P(RolloverTellsInOrder, TheBackupIsToldBeforeTheTableChangesAndTheUpdateAfter)
{
    install(GetParam());
    struct Watching : Reporter {
        explicit Watching(RealRollover& rollover) : rollover(rollover) {}
        void tell(const Notice& notice) override { told.append({notice.kind, rollover.table().size()}); }
        bool confirm(const Question&) override { return false; }
        QString settingsNumber() override { return QString(); }
        QString installationFolder(const QString&) override { return QString(); }
        RealRollover& rollover;
        QList<std::pair<Notice::Kind, qsizetype>> told;
    } watching{*this};
    InstallationService service(services, watching);
    MemoryFinancialYearView view;
    FinancialYear window(service, view);
    ASSERT_EQ(window.Form_Load(), CommandOutcome::Listed);
    ASSERT_TRUE(watching.told.isEmpty());

    EXPECT_EQ(click(window), ExitStatus::Ok);
    const QList<std::pair<Notice::Kind, qsizetype>> expected = {{Notice::Kind::BackupSaved, 3},
                                                                {Notice::Kind::Updated, 4}};
    EXPECT_EQ(watching.told, expected);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, RolloverTellsInOrder,
                         testing::Values(Installation::Access, Installation::ServerPlain),
                         [](const testing::TestParamInfo<Installation>& info) {
                             return info.param == Installation::Access ? std::string("Access")
                                                                       : std::string("Server");
                         });

const QString Injected = QStringLiteral("Injected failure");

#ifdef Q_OS_UNIX
// The per-user settings file becomes a pipe between the load and the click.
void settingsBecomeAPipe(const QString& file)
{
    const QString moved = file + QStringLiteral(".kept");
    ASSERT_TRUE(QFile::rename(file, moved));
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
}
void settingsMended(const QString& file)
{
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(file + QStringLiteral(".kept"), file));
}
#endif

std::vector<Fault> faults()
{
    std::vector<Fault> all = {
        {"BackupCopyRefused", Installation::Access, [](RealRollover& t) { t.connections.failNextDatabaseCopy(); }, {},
         QStringLiteral("Injected copy failure"), false, false},
        {"BackupNotWrittenToDisk", Installation::Access, [](RealRollover& t) { t.files.failNextFlush(); }, {},
         QStringLiteral("Injected flush failure"), true, false},
        {"ServerBackupRefused", Installation::ServerPlain,
         [](RealRollover& t) { t.connections.failNextStatementStartingWith(QStringLiteral("Backup Database")); }, {},
         Injected, false, false},
        {"SecondConnectionRefused", Installation::ServerIdentity,
         [](RealRollover& t) { t.connections.failNextOpen(); }, {}, Injected, false, false},
        // The plan reads the active year and the count first; the check
        // under the lock reads them again.
        {"StillNextCheckFails", Installation::Access,
         [](RealRollover& t) { t.connections.failNextStatementStartingWith(QStringLiteral("Select"), {}, 2); }, {},
         Injected, true, true},
        {"PlanReadFails", Installation::Access,
         [](RealRollover& t) { t.connections.failNextStatementStartingWith(QStringLiteral("Select")); }, {}, Injected,
         false, false},
        {"InsertRefused", Installation::ServerPlain,
         [](RealRollover& t) { t.connections.failNextStatementStartingWith(QStringLiteral("Insert")); }, {}, Injected,
         true, false},
        {"LostBetweenInsertAndUpdateAccess", Installation::Access,
         [](RealRollover& t) {
             t.connections.failNextStatementStartingWith(
                 QStringLiteral("Update"), {ErrorNumber::DatabaseError, QStringLiteral("Injected failure: link lost")});
         },
         {}, Injected, true, true},
        {"LostBetweenInsertAndUpdateServer", Installation::ServerIdentity,
         [](RealRollover& t) { t.connections.failNextStatementStartingWith(QStringLiteral("Update")); }, {}, Injected,
         true, false},
        {"CommitFailsAccess", Installation::Access, [](RealRollover& t) { t.connections.failNextCommit(); }, {},
         Injected, true, true},
        {"CommitFailsServer", Installation::ServerIdentity, [](RealRollover& t) { t.connections.failNextCommit(); },
         {}, Injected, true, false},
    };
#ifdef Q_OS_UNIX
    all.push_back({"SettingsFileUnreadableAtTheClick", Installation::ServerPlain,
                   [](RealRollover& t) {
                       settingsBecomeAPipe(t.temp.filePath(QStringLiteral("config/fyear/fyear.ini")));
                   },
                   [](RealRollover& t) { settingsMended(t.temp.filePath(QStringLiteral("config/fyear/fyear.ini"))); },
                   QStringLiteral("Not a regular file"), false, false});
#endif
    return all;
}

INSTANTIATE_TEST_SUITE_P(Faults, RolloverUnderFault, testing::ValuesIn(faults()),
                         [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// A window loaded before another workstation rolled the year over: its click
// finds the year added inside its own transaction, says so and writes nothing.
TEST_F(RealRollover, AWindowLeftOpenWhileAnotherRollsOverIsRefusedAndWritesNothing)
{
    for (const Installation kind : {Installation::Access, Installation::ServerIdentity}) {
        SCOPED_TRACE(kind == Installation::Access ? "access" : "server");
        QDir(temp.filePath(QStringLiteral("server"))).removeRecursively();
        install(kind);
        MessageBoxes leftOpenMessages{services.dialogs, services.regional};
        InstallationService leftOpenService(services, leftOpenMessages);
        MemoryFinancialYearView leftOpenView;
        FinancialYear leftOpen(leftOpenService, leftOpenView);
        ASSERT_EQ(leftOpen.Form_Load(), CommandOutcome::Listed);

        {
            MessageBoxes boxes{services.dialogs, services.regional};
            InstallationService service(services, boxes);
            MemoryFinancialYearView view;
            FinancialYear other(service, view);
            ASSERT_EQ(other.Form_Load(), CommandOutcome::Listed);
            ASSERT_EQ(click(other), ExitStatus::Ok);
        }
        const QList<QStringList> rolled = table();
        ASSERT_EQ(rolled.size(), 4);

        const qsizetype shown = dialogs.shown.size();
        EXPECT_EQ(click(leftOpen), -1);
        EXPECT_EQ(outcome, CommandOutcome::Failed);
        ASSERT_GT(dialogs.shown.size(), shown);
        EXPECT_EQ(dialogs.shown.last().text, QStringLiteral("Financial Year Already Updated!!!"));
        EXPECT_EQ(table(), rolled);
    }
}


// Another run, or someone with write access to the folder, takes the
// backup's name between the plan and the copy: a file put there (a
// backup of another run in the same second), a link to a file outside the
// installation, or a folder. Whatever holds the name stays exactly as it was,
// nothing is written through a link, and the backup takes the next number.
TEST_F(RealRollover, ABackupNameTakenSinceThePlanIsLeftAsItWasAndTheNextNumberIsTaken)
{
    const QString outside = temp.filePath(QStringLiteral("outside.txt"));
    const QByteArray outsideBytes = "a file outside the installation";
    enum class Holder { File, Link, Folder };
    struct Case {
        const char* name;
        Installation kind;
        Holder holder;
    };
    const Case cases[] = {
        {"access, a file", Installation::Access, Holder::File},
        {"access, a link", Installation::Access, Holder::Link},
        {"access, a folder", Installation::Access, Holder::Folder},
        {"server, a file", Installation::ServerPlain, Holder::File},
        {"server, a link", Installation::ServerIdentity, Holder::Link},
        {"server, a folder", Installation::ServerPlain, Holder::Folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(temp.filePath(QStringLiteral("server"))).removeRecursively();
        QDir(program).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Layouts")));
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Report")));
        {
            QFile f(outside);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(outsideBytes);
        }
        install(c.kind);
        const QList<QStringList> before = table();

        MessageBoxes boxes{services.dialogs, services.regional};
        InstallationService service(services, boxes);
        MemoryFinancialYearView view;
        FinancialYear window(service, view);
        ASSERT_EQ(window.Form_Load(), CommandOutcome::Listed) << dialogs.texts().join(u'|').toStdString();
        const bool access = c.kind == Installation::Access;
        const QString stamp = RolloverStatements::backupStamp(clock.now());
        const auto backupOf = [&](const QString& s) {
            return paths::normalized(access ? RolloverStatements::accessBackupPath(service.installation().dataPath, s)
                                            : service.installation().dataPath + u'/'
                                                  + RolloverStatements::serverBackupFileName(s, service.installation().databaseName));
        };
        const QString taken = backupOf(stamp);
        const QString next = backupOf(stamp + QStringLiteral("2_"));
        // On Windows QFile::link makes a shortcut: a file of its own, not a
        // link the file system follows, which must stay as it was.
        QByteArray shortcutBytes;
        const auto takeTheName = [&] {
            switch (c.holder) {
            case Holder::File: {
                QFile f(taken);
                ASSERT_TRUE(f.open(QIODevice::NewOnly));
                f.write("the winner's backup");
                break;
            }
            case Holder::Link: {
                ASSERT_TRUE(QFile::link(outside, taken));
                QFile shortcut(taken);
                if (!QFileInfo(taken).isSymLink() && shortcut.open(QIODevice::ReadOnly))
                    shortcutBytes = shortcut.readAll();
                break;
            }
            case Holder::Folder:
                ASSERT_TRUE(QDir().mkdir(taken));
                break;
            }
        };
        // At the last moment: once the copy has been asked for, or just
        // before the server's backup statement, both after the plan's look.
        bool done = false;
        connections.beforeDatabaseCopy = [&](const QString&, const QString& target) {
            if (!std::exchange(done, true) && paths::normalized(target) == taken)
                takeTheName();
        };
        connections.beforeEachStatement = [&](const QString& sql) {
            if (sql.startsWith(QStringLiteral("Backup Database"), Qt::CaseInsensitive) && !std::exchange(done, true))
                takeTheName();
        };
        EXPECT_EQ(click(window), ExitStatus::Ok) << dialogs.texts().join(u'|').toStdString();
        connections.beforeDatabaseCopy = nullptr;
        connections.beforeEachStatement = nullptr;
        EXPECT_TRUE(done);

        EXPECT_EQ(table().size(), before.size() + 1);
        EXPECT_EQ(window.lastBackup().isEmpty(), false);
        EXPECT_EQ(paths::normalized(window.lastBackup()), next);
        EXPECT_TRUE(EmbeddedConnection::isSqliteFile(next));
        EXPECT_EQ(FinancialYearDatabase::readTable(next), before);
        const QFileInfo holder(taken);
        switch (c.holder) {
        case Holder::File: {
            QFile f(taken);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("the winner's backup"));
            break;
        }
        case Holder::Link:
            if (shortcutBytes.isEmpty()) {
                EXPECT_TRUE(holder.isSymLink());
            } else {
                QFile shortcut(taken);
                ASSERT_TRUE(shortcut.open(QIODevice::ReadOnly));
                EXPECT_EQ(shortcut.readAll(), shortcutBytes);
            }
            break;
        case Holder::Folder:
            EXPECT_TRUE(holder.isDir());
            break;
        }
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), outsideBytes);
        // Nothing half-made beside the backups.
        EXPECT_EQ(QDir(QFileInfo(next).path()).entryList({QStringLiteral("*.partial")}, QDir::Files | QDir::Hidden),
                  QStringList());
        QFile::remove(taken);
        QDir().rmdir(taken);
    }
}

// The windowless run's one attempt lets the listing go of the rows' texts
// before the rollover, so that only the plan, and then the insert, holds a
// long value; the window keeps them for a next try. Either way the row
// written is the one the listing showed, and the next year's dates, number
// and tag remain for what is printed afterwards.
TEST_F(RealRollover, ALastAttemptWritesTheListedRowAndKeepsOnlyTheNextYearsKey)
{
    using Attempt = FinancialYear::Attempt;
    for (const Installation kind : {Installation::Access, Installation::ServerIdentity})
        for (const Attempt attempt : {Attempt::Again, Attempt::Last}) {
            SCOPED_TRACE(int(kind) * 10 + int(attempt));
            QDir(temp.filePath(QStringLiteral("server"))).removeRecursively();
            QFile::remove(program + QStringLiteral("/Data.mdb"));
            install(kind);

            MessageBoxes boxes{services.dialogs, services.regional};
            InstallationService service(services, boxes);
            MemoryFinancialYearView view;
            FinancialYear window(service, view);
            ASSERT_EQ(window.Form_Load(), CommandOutcome::Listed) << dialogs.texts().join(u'|').toStdString();
            const YearRow active = *window.listing().active;
            const NextYear next = *window.listing().next;
            ASSERT_FALSE(next.row.CompanyCode.isEmpty());

            EXPECT_EQ(window.updateFinancialYear(FinancialYear::DateGuard::FirstDay, attempt),
                      CommandOutcome::RolledOver)
                << dialogs.texts().join(u'|').toStdString();
            const QList<QStringList> after = table();
            ASSERT_EQ(after.size(), 4);
            EXPECT_EQ(after[3][4], next.row.Tag);
            EXPECT_EQ(after[3][6], next.row.CompanyCode.toString());
            EXPECT_EQ(after[3][5], QStringLiteral("True"));

            const FinancialYearListing& listing = window.listing();
            ASSERT_TRUE(listing.next);
            EXPECT_EQ(listing.next->start, next.start);
            EXPECT_EQ(listing.next->end, next.end);
            EXPECT_EQ(listing.next->row.Tag, next.row.Tag);
            EXPECT_EQ(listing.next->row.SessionID, next.row.SessionID);
            if (attempt == Attempt::Last) {
                EXPECT_FALSE(listing.active);
                EXPECT_EQ(listing.next->row, next.row.key());
            } else {
                EXPECT_EQ(listing.active, active);
                EXPECT_EQ(listing.next->row, next.row);
            }
        }
}

} // namespace
} // namespace fyear
