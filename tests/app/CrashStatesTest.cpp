// A power cut at any instant of every writing path: each path is run once on
// real files and the real engine, its persistence steps recorded (see
// support/CrashLog.h); every state a power cut could leave is materialised
// and checked against the one table of invariants (support/CrashChecker.h).
// One table-driven test per path, the crash model its column.
//
// By default a seeded sample of each model's states is checked, so that the
// suite stays within a minute; scripts/crash-states.sh checks every state
// (FYEAR_CRASH_STATES=full), with its own seed (FYEAR_CRASH_SEED) and time
// budget in seconds per path and model (FYEAR_CRASH_BUDGET).

#include "app/BackupWindowless.h"
#include "app/RestoreWindowless.h"
#include "backup/BackupNames.h"
#include "backup/BackupWindow.h"
#include "app/Windowless.h"
#include "make_db/FinancialYearDatabase.h"
#include "platform/Services.h"
#include "platform/database/DatabaseConnectionFactory.h"
#include "platform/local/IniSettingsStore.h"
#include "platform/local/LocalFileSystem.h"
#include "support/CrashChecker.h"
#include "support/CrashLog.h"
#include "support/CrashStates.h"
#include "support/Fakes.h"
#include "support/FaultyConnectionFactory.h"
#include "support/RecordingServices.h"
#include "support/RecordingVfs.h"
#include "support/RegisteredEngines.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <random>

namespace fyear {
namespace {

using namespace test::crash;

const QDate NextStart(2025, 4, 1);

// Every state (full), or this many distinct states of each model (sample).
bool fullEnumeration()
{
    return qEnvironmentVariable("FYEAR_CRASH_STATES") == u"full";
}
constexpr int SampleSize = 40;
quint32 seed()
{
    bool ok = false;
    const quint32 given = qEnvironmentVariable("FYEAR_CRASH_SEED").toUInt(&ok);
    return ok ? given : 20250401u;
}
qint64 budgetMs()
{
    bool ok = false;
    const qint64 seconds = qEnvironmentVariable("FYEAR_CRASH_BUDGET").toLongLong(&ok);
    return ok && seconds > 0 ? seconds * 1000 : 0;
}

enum class Path { AccessRollover, CatchUp, Restore, ServerRollover, DataBackup };

const char* pathName(Path path)
{
    switch (path) {
    case Path::AccessRollover:
        return "AccessRollover";
    case Path::CatchUp:
        return "CatchUp";
    case Path::Restore:
        return "Restore";
    case Path::ServerRollover:
        return "ServerRollover";
    case Path::DataBackup:
        return "DataBackup";
    }
    return "";
}

// One installation under a root of its own, its services recording into
// one log: the program's file system behind the fault switches, the engine
// behind the recording connection factory and file layer.
class Installation {
public:
    explicit Installation(Path path) : path_(path)
    {
        registerRecordingVfs();
        QDir().mkpath(program + QStringLiteral("/Layouts"));
        QDir().mkpath(program + QStringLiteral("/Report"));
        const auto rows = FinancialYearDatabase::generate(3, NextStart, QStringLiteral("MV01"));
        line.mode = CommandLine::Mode::Windowless;
        switch (path) {
        case Path::AccessRollover:
        case Path::CatchUp:
        case Path::Restore:
            dataFile = QStringLiteral("prog/Data.mdb");
            FinancialYearDatabase::createFile(root + u'/' + dataFile, rows, FinancialYearDatabase::SessionIdKind::Plain);
            break;
        case Path::ServerRollover:
        case Path::DataBackup: {
            const QString server = root + QStringLiteral("/server");
            FinancialYearDatabase::createServer(server, QStringLiteral("Records"), QStringLiteral("sa"),
                                                QStringLiteral("qovnd"), rows,
                                                FinancialYearDatabase::SessionIdKind::Plain);
            writeFile(QStringLiteral("/Layouts/DBType.dll"), "SQL\r\n");
            writeFile(QStringLiteral("/Report/DatabaseType.dll"), "1\r\n");
            settings.setValue(QStringLiteral("MivraVelZelKa5-1"), QStringLiteral("ActiveData"),
                              QStringLiteral("DataBaseName"), QStringLiteral("Records"));
            settings.setValue(QStringLiteral("MivraVelZelKa5-1"), QStringLiteral("MivraServer"),
                              QStringLiteral("ServerName"), QStringLiteral("EMB"));
            settings.setValue(QStringLiteral("fyear"), QStringLiteral("EmbeddedServers"), QStringLiteral("EMB"),
                              server);
            dataFile = QStringLiteral("server/Records.sqlite");
            break;
        }
        }
        switch (path) {
        case Path::AccessRollover:
        case Path::ServerRollover:
            clock.set(QDateTime(NextStart, QTime(10, 20, 30)));
            line.update = true;
            break;
        case Path::DataBackup: {
            // The backup window's default destination, where an earlier
            // backup of the same name stands, and the server's login.
            clock.set(QDateTime(NextStart.addDays(20), QTime(10, 20, 30)));
            QDir().mkpath(root + QStringLiteral("/backups"));
            writeFile(BackUpWindow::DefaultDestinationFile, (root + QStringLiteral("/backups")).toUtf8());
            writeFile(BackUpWindow::ServerSettingsFile, "sa:qovnd:EMB:Records");
            backupName = QStringLiteral("backups/") + generatedBackupFileName(clock.now());
            FinancialYearDatabase::createFile(root + u'/' + backupName,
                                              FinancialYearDatabase::generate(2, NextStart.addYears(-1),
                                                                              QStringLiteral("MV01")),
                                              FinancialYearDatabase::SessionIdKind::Plain);
            break;
        }
        case Path::CatchUp:
            clock.set(QDateTime(NextStart.addDays(9), QTime(10, 20, 30)));
            line.update = true;
            line.catchUp = true;
            break;
        case Path::Restore: {
            // A rollover's backup of two years beside the data file.
            restoreFrom = QStringLiteral("prog/01042025090000_Data.mdb");
            FinancialYearDatabase::createFile(root + u'/' + restoreFrom,
                                              FinancialYearDatabase::generate(2, NextStart.addYears(-1),
                                                                              QStringLiteral("MV01")),
                                              FinancialYearDatabase::SessionIdKind::Plain);
            clock.set(QDateTime(NextStart.addDays(1), QTime(10, 20, 30)));
            line.restore = true;
            line.restoreFile = root + u'/' + restoreFrom;
            break;
        }
        }
    }

    void writeFile(const QString& relative, const QByteArray& bytes)
    {
        QFile f(program + relative);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }

    // Runs the path's command; its exit status, and what it wrote in out.
    int run(QString* printed = nullptr)
    {
        QString text;
        QTextStream out(&text);
        dialogs.shown.clear();
        int status = ExitStatus::Failed;
        switch (path_) {
        case Path::Restore:
            status = runRestoreWindowless(services, line, out);
            break;
        case Path::DataBackup:
            status = runBackupWindowless(services);
            out << dialogs.texts().join(u'\n');
            break;
        default:
            status = Windowless::run(services, line, out);
        }
        out.flush();
        if (printed)
            *printed = text.trimmed();
        return status;
    }

    // Records one run of the path and works out what it promises.
    void record()
    {
        const Files initial = snapshot(root);
        const std::optional<Table> before = readTable(root + u'/' + dataFile);
        ASSERT_TRUE(before.has_value());
        const QByteArray oldContent = contentOfFile(root + u'/' + dataFile);
        recorder.start();
        QString printed;
        const int status = run(&printed);
        if (status == ExitStatus::Ok) {
            expectation.done = QStringLiteral("exit status 0: ") + printed.split(u'\n').last();
            recorder.mark(expectation.done);
        }
        recorder.stop();
        // FYEAR_CRASH_LOG=1: the recorded steps, one a line.
        if (!qEnvironmentVariableIsEmpty("FYEAR_CRASH_LOG"))
            for (qsizetype i = 0; i < recorder.steps().size(); ++i)
                std::cout << "[crash-log] " << pathName(path_) << " #" << i + 1 << ' '
                          << recorder.steps()[i].describe().toStdString() << std::endl;
        ASSERT_EQ(status, ExitStatus::Ok) << printed.toStdString() << dialogs.texts().join(u'|').toStdString();
        states = std::make_unique<CrashStates>(recorder);
        final = snapshot(root);
        // What the log says the run left is what the disk holds: nothing the
        // program wrote went past the recording.
        ASSERT_EQ(states->final().keys(), final.keys());
        for (auto it = final.begin(); it != final.end(); ++it)
            ASSERT_EQ(states->final().value(it.key()), it.value()) << it.key().toStdString();

        expectation.dataFile = dataFile;
        expectation.before = *before;
        const std::optional<Table> after = readTable(root + u'/' + dataFile);
        ASSERT_TRUE(after.has_value());
        expectation.after = *after;
        if (path_ == Path::DataBackup) {
            // The database is read, never changed; its backup replaces the
            // earlier one under the same name.
            ASSERT_EQ(expectation.before, expectation.after);
            ASSERT_NE(final.value(backupName), initial.value(backupName));
            expectation.dataBackup = true;
            expectation.backups.insert(backupName, final.value(backupName));
            expectation.earlierBytes = initial.value(backupName);
            expectation.asideName = backupName + QStringLiteral(".previous");
            ASSERT_EQ(contentOfFile(root + u'/' + backupName), contentOfFile(root + u'/' + dataFile));
        } else {
            ASSERT_NE(expectation.before, expectation.after);
        }
        for (auto it = final.begin(); it != final.end(); ++it)
            if (!initial.contains(it.key()) && it.key() != dataFile)
                expectation.backups.insert(it.key(), it.value());
        ASSERT_EQ(expectation.backups.size(), 1) << expectation.backups.keys().join(u' ').toStdString();
        if (path_ == Path::Restore) {
            expectation.restore = true;
            expectation.oldBytes = initial.value(dataFile);
            expectation.oldContent = oldContent;
            expectation.newContent = contentOfFile(root + u'/' + restoreFrom);
            ASSERT_FALSE(expectation.oldContent.isEmpty());
            ASSERT_EQ(contentOf(root + u'/' + dataFile), expectation.newContent);
        }
        expectation.rerun = [this] { run(); };
    }

    Path path_;
    QTemporaryDir temp;
    const QString root = temp.filePath(QStringLiteral("installation"));
    const QString program = root + QStringLiteral("/prog");
    QString dataFile;
    QString restoreFrom;
    QString backupName; // the data backup's final name
    CommandLine line;
    IniSettingsStore settings{temp.filePath(QStringLiteral("config"))};
    Recorder recorder{(QDir().mkpath(root), root)};
    LocalFileSystem localFiles;
    RecordingFileSystem recordingFiles{localFiles, recorder};
    test::FaultyFileSystem files{recordingFiles};
    test::FakeClock clock;
    RegionalSettings regional = RegionalSettings::fromStore(settings);
    test::ScriptedDialogs dialogs;
    test::FakeProgram programService{program};
    // The engine makes its copies through the program's file system, as
    // the program registers it.
    DatabaseConnectionFactory connections{settings, regional, test::registeredEngines(files)};
    Services services{files, settings, clock, regional, dialogs, programService, connections};

    Expectation expectation;
    std::unique_ptr<CrashStates> states;
    Files final;
};

// What checking one model of one path found.
struct Tally {
    int enumerated = 0;
    int distinct = 0;
    int chosen = 0;
    int checked = 0;
    QStringList broken;
};

QByteArray keyOf(const CrashState& state)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (auto it = state.files.begin(); it != state.files.end(); ++it) {
        hash.addData(it.key().toUtf8());
        hash.addData(QByteArrayView("\0", 1));
        hash.addData(QCryptographicHash::hash(it.value(), QCryptographicHash::Sha1));
    }
    hash.addData(state.reported.join(u'\n').toUtf8());
    return hash.result();
}

// Generates the model's states, keeps one of each distinct state (the same
// files and the same reports), and checks all of them (full) or a seeded
// sample; the Prefix and DropUnsynced models, one state per cut, are always
// checked whole.
Tally checkStates(Installation& installation, Model model, bool full, const GeneratorOptions& options)
{
    Tally tally;
    std::map<QByteArray, CrashState> distinct;
    installation.states->forEach(model, options, [&](const CrashState& state) {
        ++tally.enumerated;
        distinct.emplace(keyOf(state), state);
        return true;
    });
    tally.distinct = int(distinct.size());
    std::vector<const CrashState*> chosen;
    for (const auto& [key, state] : distinct)
        chosen.push_back(&state);
    const bool whole = full || model == Model::Prefix || model == Model::DropUnsynced;
    if (!whole && chosen.size() > std::size_t(SampleSize)) {
        std::mt19937 random(options.seed);
        std::shuffle(chosen.begin(), chosen.end(), random);
        chosen.resize(SampleSize);
    }
    tally.chosen = int(chosen.size());
    std::sort(chosen.begin(), chosen.end(),
              [](const CrashState* a, const CrashState* b) { return a->cut < b->cut; });
    QElapsedTimer timer;
    timer.start();
    const qint64 budget = full ? budgetMs() : 0;
    for (const CrashState* state : chosen) {
        if (budget > 0 && timer.elapsed() > budget)
            break;
        materialise(installation.root, state->files);
        tally.broken << check(installation.root, *state, installation.expectation);
        ++tally.checked;
    }
    // The installation as the run left it, for the next model.
    materialise(installation.root, installation.final);
    return tally;
}

// Each path recorded once per process.
Installation& recorded(Path path)
{
    static std::map<Path, std::unique_ptr<Installation>> runs;
    auto& run = runs[path];
    if (!run) {
        run = std::make_unique<Installation>(path);
        run->record();
    }
    return *run;
}

struct Case {
    Path path;
    Model model;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << pathName(c.path) << ' ' << modelName(c.model).toStdString();
}

class PowerCut : public testing::TestWithParam<Case> {};

TEST_P(PowerCut, EveryStateHoldsEveryInvariant)
{
    const Case& c = GetParam();
    Installation& installation = recorded(c.path);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ASSERT_TRUE(installation.states);
    GeneratorOptions options;
    options.seed = seed();
    const bool full = fullEnumeration();
    const Tally tally = checkStates(installation, c.model, full, options);
    const QString summary = QStringLiteral("%1 %2: %3 steps, %4 states enumerated, %5 distinct, %6 checked (%7), %8")
                                .arg(QString::fromLatin1(pathName(c.path)), modelName(c.model))
                                .arg(installation.states->steps())
                                .arg(tally.enumerated)
                                .arg(tally.distinct)
                                .arg(tally.checked)
                                .arg(!full                             ? QStringLiteral("sample")
                                     : tally.checked < tally.chosen ? QStringLiteral("full, time budget reached")
                                                                    : QStringLiteral("full"))
                                .arg(tally.broken.isEmpty() ? QStringLiteral("all held")
                                                            : QStringLiteral("%1 broken").arg(tally.broken.size()));
    std::cout << "[crash-states] " << summary.toStdString() << std::endl;
    EXPECT_GT(tally.checked, 0);
    // FYEAR_CRASH_SHOW: how many broken states to print (5).
    bool given = false;
    const int shown = qEnvironmentVariable("FYEAR_CRASH_SHOW").toInt(&given);
    EXPECT_TRUE(tally.broken.isEmpty()) << summary.toStdString() << "\n"
                                        << tally.broken.mid(0, given ? shown : 5).join(u'\n').toStdString();
}

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (const Path path :
         {Path::AccessRollover, Path::CatchUp, Path::Restore, Path::ServerRollover, Path::DataBackup})
        for (const Model model : {Model::Prefix, Model::DropUnsynced, Model::UnsyncedSubsets, Model::TornWrites,
                                  Model::SkipOne})
            cases.push_back({path, model});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Paths, PowerCut, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(pathName(info.param.path)) + '_'
                                    + modelName(info.param.model).toStdString();
                         });

// The states that broke before their fix, each kept as a case: the states
// of the model whose name holds the text (the cut or the step that broke
// it) are all checked, and must now hold every invariant.
struct FixedGap {
    const char* name;
    Path path;
    Model model;
    const char* stateNames; // a text the states' names hold
    const char* invariant;  // what they broke
};

void PrintTo(const FixedGap& gap, std::ostream* out)
{
    *out << gap.name;
}

class FixedGapCase : public testing::TestWithParam<FixedGap> {};

TEST_P(FixedGapCase, TheStatesThatBrokeNowHold)
{
    const FixedGap& gap = GetParam();
    Installation& installation = recorded(gap.path);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    GeneratorOptions options;
    options.seed = seed();
    int matched = 0;
    QStringList broken;
    installation.states->forEach(gap.model, options, [&](const CrashState& state) {
        if (!state.name.contains(QString::fromUtf8(gap.stateNames)))
            return true;
        ++matched;
        materialise(installation.root, state.files);
        broken << check(installation.root, state, installation.expectation);
        return true;
    });
    materialise(installation.root, installation.final);
    ASSERT_GT(matched, 0) << "no " << modelName(gap.model).toStdString() << " state names \"" << gap.stateNames
                          << "\"";
    EXPECT_TRUE(broken.isEmpty()) << "once broke \"" << gap.invariant << "\"; now:\n"
                                  << broken.mid(0, 5).join(u'\n').toStdString();
    std::cout << "[crash-states] fixed gap " << gap.name << ": " << matched << " states hold" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(
    Regression, FixedGapCase,
    testing::Values(
        // The commit deleted the rollback journal and nothing synced the
        // folder: after a power cut the journal came back and undid the
        // year reported done (now PRAGMA synchronous=EXTRA).
        FixedGap{"AccessRolloverJournalComesBack", Path::AccessRollover, Model::DropUnsynced, "reported",
                 "what the run reported done stays done"},
        FixedGap{"CatchUpJournalComesBack", Path::CatchUp, Model::DropUnsynced, "reported",
                 "what the run reported done stays done"},
        FixedGap{"ServerRolloverJournalComesBack", Path::ServerRollover, Model::DropUnsynced, "reported",
                 "what the run reported done stays done"},
        // The server named its .bak and nothing synced the folder before the
        // table changed (now the engine syncs it once the copy is named).
        FixedGap{"ServerBackupNameLost", Path::ServerRollover, Model::DropUnsynced, "reported",
                 "after implies a complete backup under its final name"},
        // The kept copy took its name before its bytes were on the disk (now
        // synced, then named, then the folder synced).
        FixedGap{"RestoreKeptCopyNamedBeforeSync", Path::Restore, Model::UnsyncedSubsets, "FileSystem::placeFile",
                 "no file under a final backup name is partial"}),
    [](const testing::TestParamInfo<FixedGap>& info) { return std::string(info.param.name); });

// The harness can never pass for want of looking: a step the program needs,
// skipped on purpose, makes it fail, naming the state and the invariant.
struct SkippedStep {
    const char* name;
    Path path;
    test::FaultyFileSystem::Step step; // Sync or SyncFolder
    int before;                        // the calls of it that go through first
    QString invariant;
};

void PrintTo(const SkippedStep& skip, std::ostream* out)
{
    *out << skip.name;
}

class HarnessSelfCheck : public testing::TestWithParam<SkippedStep> {};

TEST_P(HarnessSelfCheck, ASkippedSyncBreaksAnInvariantInANamedState)
{
    const SkippedStep& skip = GetParam();
    Installation installation(skip.path);
    installation.files.skipNext(skip.step, skip.before);
    installation.record();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ASSERT_EQ(installation.files.faultsFired(), 1);
    QStringList broken;
    for (const Model model : {Model::DropUnsynced, Model::UnsyncedSubsets})
        broken << checkStates(installation, model, true, GeneratorOptions{}).broken;
    const QStringList naming = broken.filter(QStringLiteral("broken invariant \"%1\"").arg(skip.invariant));
    ASSERT_FALSE(naming.isEmpty()) << "no state broke \"" << skip.invariant.toStdString() << "\"; broken:\n"
                                   << broken.mid(0, 5).join(u'\n').toStdString();
    EXPECT_TRUE(naming.first().contains(QStringLiteral("cut after step"))) << naming.first().toStdString();
    std::cout << "[crash-states] self-check " << skip.name << ": " << naming.first().toStdString() << std::endl;
}

INSTANTIATE_TEST_SUITE_P(
    Skipped, HarnessSelfCheck,
    testing::Values(
        // The restore's kept copy of the data file, never put on the disk
        // before it is named.
        SkippedStep{"RestoreKeptCopyNotSynced", Path::Restore, test::FaultyFileSystem::Step::Sync, 0,
                    QStringLiteral("the kept copy is complete wherever the swap happened")},
        // (The restore's folder syncs after naming cannot be skipped to any
        // effect here: the engine syncs the same folder when it makes the
        // data file's journal, before the first page changes.)
        // The rollover's backup, never put on the disk before it is named.
        SkippedStep{"RolloverBackupNotSynced", Path::AccessRollover, test::FaultyFileSystem::Step::Sync, 0,
                    QStringLiteral("no file under a final backup name is partial")},
        // The server's .bak named, its folder never synced before the table
        // changes (the gap the harness found in the engine).
        SkippedStep{"ServerBackupNameNotSynced", Path::ServerRollover, test::FaultyFileSystem::Step::SyncFolder, 0,
                    QStringLiteral("after implies a complete backup under its final name")},
        // The data backup's new file named, its folder never synced before
        // the earlier one set aside is removed.
        SkippedStep{"DataBackupNameNotSynced", Path::DataBackup, test::FaultyFileSystem::Step::SyncFolder, 0,
                    QStringLiteral("the earlier backup stands whole under its name or its set-aside name until "
                                   "the new one does")}),
    [](const testing::TestParamInfo<SkippedStep>& info) { return std::string(info.param.name); });

} // namespace
} // namespace fyear
