// The built program on installations whose files are not what they should be:
// a pipe or a device where a file belongs, a file far too large, files saved
// by editors that mark or encode their text differently, control characters
// in the data, and a database in WAL mode ended by the program's own end.

#include "FyearInstallation.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QFileInfo>

#include <functional>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/types.h>
#endif

namespace fyear {
namespace {

using test::RunResult;

class FyearHostileInput : public test::FyearWindowless {
protected:
    // What can stand where a file belongs, and the word its refusal uses.
    struct Kind {
        const char* name;
        std::function<bool(const QString&)> make;
    };
    static QList<Kind> notRegularFiles()
    {
        QList<Kind> kinds;
        // On Windows a file in a folder is never a pipe or a device (and
        // QFile::link makes a shortcut there, an ordinary file).
#ifdef Q_OS_UNIX
        kinds.append({"pipe", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }});
        kinds.append({"link to /dev/zero", [](const QString& p) { return QFile::link(QStringLiteral("/dev/zero"), p); }});
#endif
        return kinds;
    }
    static void removeAny(const QString& path)
    {
        QFile::remove(path);
        QDir(path).removeRecursively();
    }
    // Every byte the program wrote to standard output and error.
    struct RawRun {
        int status = -1;
        QByteArray out;
        QByteArray err;
    };
    RawRun runRaw(const QStringList& arguments)
    {
        QProcess process;
        start(process, arguments);
        EXPECT_TRUE(process.waitForStarted());
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput(), process.readAllStandardError()};
    }
};

TEST_F(FyearHostileInput, ADataFileThatIsAPipeOrADeviceIsNamedAsNoDatabaseAtOnce)
{
    const QString expected = QStringLiteral("Financial Year: The file ") + shown(program + QStringLiteral("/Data.mdb"))
                             + QStringLiteral(" is not a database the program can open.");
    ASSERT_FALSE(notRegularFiles().isEmpty()) << "no pipe or device can stand in a folder here";
    for (const Kind& kind : notRegularFiles()) {
        SCOPED_TRACE(kind.name);
        removeAny(accessFile());
        ASSERT_TRUE(kind.make(accessFile()));
        QElapsedTimer timer;
        timer.start();
        const RunResult r = run({});
        EXPECT_LT(timer.elapsed(), 20000);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.startsWith(expected)) << r.err.toStdString();
    }
    // The backup of a pipe is refused too, not waited for.
    removeAny(accessFile());
    ASSERT_TRUE(notRegularFiles().last().make(accessFile()));
    const RunResult backup = run({QStringLiteral("--update")});
    EXPECT_NE(backup.status, 0);
    EXPECT_TRUE(QDir(program).entryList({QStringLiteral("*_Data.mdb")}, QDir::Files).isEmpty());
}

TEST_F(FyearHostileInput, AConfigurationFileThatIsAPipeADeviceOrHugeIsRefusedWithTheReason)
{
    createServerInstallation(threeYears(), FinancialYearDatabase::SessionIdKind::Identity);
    QList<Kind> kinds = notRegularFiles();
    kinds.append({"huge file", [](const QString& p) {
                      QFile f(p);
                      return f.open(QIODevice::WriteOnly) && f.resize(qint64(64) << 20);
                  }});
    for (const QString& relative : {QStringLiteral("/Layouts/DBType.dll"), QStringLiteral("/Report/DatabaseType.dll"),
                                    QStringLiteral("/Layouts/DBID.dll")}) {
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(relative.toStdString() + " " + kind.name);
            const QByteArray kept = bytesOf(program + relative);
            removeAny(program + relative);
            ASSERT_TRUE(kind.make(program + relative));
            QElapsedTimer timer;
            timer.start();
            const RunResult r = run({QStringLiteral("--ka5")});
            EXPECT_LT(timer.elapsed(), 20000);
            EXPECT_NE(r.status, 0) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("Not a regular file"))
                        || r.err.contains(QStringLiteral("larger than")))
                << r.err.toStdString();
            EXPECT_FALSE(r.err.contains(QStringLiteral("terminate called"))) << r.err.toStdString();
            removeAny(program + relative);
            if (!kept.isEmpty())
                writeFile(relative, kept);
            // With the file as it should be, the installation lists again.
            const RunResult mended = run({QStringLiteral("--ka5")});
            EXPECT_EQ(mended.status, 0) << mended.err.toStdString();
        }
    }
}

TEST_F(FyearHostileInput, FilesSavedWithAByteOrderMarkOrAsUtf8AreReadAsTheirEditorsMeantThem)
{
    // A login file saved by an editor that marks UTF-8 logs in as "sa".
    createServerInstallation(threeYears(), FinancialYearDatabase::SessionIdKind::Identity);
    writeFile(QStringLiteral("/Layouts/DBID.dll"), "\xEF\xBB\xBFsa:qovnd\r\n");
    writeFile(QStringLiteral("/Layouts/DBType.dll"), "\xEF\xBB\xBFSQL\r\n");
    const RunResult login = run({});
    EXPECT_EQ(login.status, 0) << login.err.toStdString();
    EXPECT_EQ(login.out.size(), 7) << login.out.join(u'\n').toStdString();

    // A path file in UTF-8 naming a folder with non-ASCII letters finds it,
    // as does one saved the old way in Windows-1252.
    for (const QByteArray& line : {QByteArray("D\xC3\xA4t\xC3\xA4"), QByteArray("\xEF\xBB\xBF" "D\xC3\xA4t\xC3\xA4"),
                                   QByteArray("D\xE4t\xE4")}) {
        SCOPED_TRACE(line.toHex().toStdString());
        const QString folder = program + QStringLiteral("/D\u00e4t\u00e4");
        ASSERT_TRUE(QDir().mkpath(folder));
        FinancialYearDatabase::createFile(folder + QStringLiteral("/Data.mdb"), threeYears(),
                                          FinancialYearDatabase::SessionIdKind::Plain, true);
        writeFile(QStringLiteral("/Layouts/MivraPath.txt"), line + "\r\n");
        const RunResult r = run({QStringLiteral("--vel")});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        ASSERT_GE(r.out.size(), 2);
        EXPECT_TRUE(r.out[1].contains(QStringLiteral("D\u00e4t\u00e4"))) << r.out[1].toStdString();
    }
}

TEST_F(FyearHostileInput, ControlCharactersInDataAndPathsNeverReachTheTerminalRaw)
{
    const QString company = QStringLiteral("A\x1b[2J\x07" "B") + QChar(0) + QStringLiteral("C") + QChar(0x9b);
    createAccess(FinancialYearDatabase::generate(3, QDate(2025, 4, 1), company));
    const RawRun listed = runRaw({});
    EXPECT_EQ(listed.status, 0) << listed.err.toStdString();
    for (const char raw : {'\x1b', '\x07', '\0'})
        EXPECT_FALSE(listed.out.contains(raw)) << int(raw);
    EXPECT_FALSE(listed.out.contains("\xC2\x9B"));
    EXPECT_TRUE(listed.out.contains("\tA\\x1b[2J\\x07B\\0C\\x9b\t")) << listed.out.toStdString();

    // A program folder whose name holds an escape sequence, in a message.
    const QString odd = temp.filePath(QStringLiteral("odd\x1b]0;owned\x07"));
#ifdef Q_OS_WIN
    // Windows allows no control characters in a file's name: there the
    // folder can only be named, not made.
    ASSERT_FALSE(QDir().mkpath(odd));
#else
    ASSERT_TRUE(QDir().mkpath(odd));
#endif
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    test::useUserSettings(env, config);
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(FYEAR_BINARY), {QStringLiteral("--no-window"), QStringLiteral("--program-folder"), odd});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QByteArray err = process.readAllStandardError();
    EXPECT_EQ(process.exitCode(), 2) << err.toStdString();
    EXPECT_FALSE(err.contains('\x1b')) << err.toStdString();
    EXPECT_FALSE(err.contains('\x07')) << err.toStdString();
    EXPECT_TRUE(err.contains("odd\\x1b]0;owned\\x07")) << err.toStdString();
}

TEST_F(FyearHostileInput, OutputThatCannotBeWrittenIsSaidOnStandardErrorAndEndsWithStatusTwo)
{
    // (arguments, next year's first day from today, whether the run rolls over)
    const struct {
        QStringList arguments;
        qint64 days;
        bool rollsOver;
    } cases[] = {
        {{}, 0, false},
        {{QStringLiteral("--help")}, 0, false},
        {{QStringLiteral("--update"), QStringLiteral("--dry-run")}, 0, false},
        {{QStringLiteral("--update"), QStringLiteral("--if-due")}, 5, false},
        {{QStringLiteral("--update")}, 0, true},
    };
    // The C library's words for a full device, under Wine too.
    const QString diskFull = QStringLiteral("No space left on device");
    for (const bool closed : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << (closed ? "closed " : "/dev/full ")
                                            << c.arguments.join(u' ').toStdString());
            createAccess(FinancialYearDatabase::generate(3, QDate::currentDate().addDays(c.days), QStringLiteral("MV01")));
            for (const QString& f : QDir(program).entryList({QStringLiteral("*_Data.mdb")}, QDir::Files))
                QFile::remove(program + u'/' + f);
            QProcess process;
#ifdef Q_OS_WIN
            // Started without a standard output handle; under Wine
            // /dev/full is the host's device.
            if (closed)
                process.setCreateProcessArgumentsModifier(
                    [](QProcess::CreateProcessArguments* arguments) { arguments->startupInfo->hStdOutput = INVALID_HANDLE_VALUE; });
#else
            if (closed)
                launcher = {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" >&-")};
#endif
            if (!closed)
                process.setStandardOutputFile(QStringLiteral("/dev/full"));
            start(process, c.arguments);
            const RunResult r = finish(process);
            launcher.clear();
            EXPECT_EQ(r.status, 2) << r.err.toStdString();
            const QStringList errorLines = r.err.split(u'\n', Qt::SkipEmptyParts);
            ASSERT_FALSE(errorLines.isEmpty());
            const QString said = errorLines.last();
            const QList<QStringList> table = tableOf(accessFile());
            const QStringList copies = QDir(program).entryList({QStringLiteral("*_Data.mdb")}, QDir::Files);
            if (closed) {
                // Nothing is done when nothing could be told.
                EXPECT_EQ(said, QStringLiteral("fyear: standard output is closed, so the output could not be "
                                               "written; nothing was done."));
                EXPECT_EQ(table.size(), 3);
                EXPECT_EQ(copies, QStringList());
            } else if (c.rollsOver) {
                EXPECT_EQ(said, QStringLiteral("fyear: The financial year was rolled over, but its record could "
                                               "not be written to standard output: ")
                                    + diskFull);
                EXPECT_EQ(table.size(), 4);
                EXPECT_EQ(copies.size(), 1);
            } else {
                EXPECT_TRUE(said.endsWith(QStringLiteral("could not be written to standard output: ") + diskFull))
                    << said.toStdString();
                EXPECT_EQ(table.size(), 3);
            }
        }
    }
}

TEST_F(FyearHostileInput, TheProgramsEndClosesItsConnectionsSoAWalDatabaseKeepsNoSideFiles)
{
    createAccess(FinancialYearDatabase::generate(3, QDate::currentDate(), QStringLiteral("MV01")));
    alter(QStringLiteral("PRAGMA journal_mode=WAL"));
    // The rollover reports that the program ends, with status 0; its
    // connections close on the way out of main.
    const RunResult r = run({QStringLiteral("--update")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // Looked at before anything opens the database again: the last
    // connection to close would tidy up after the program.
    EXPECT_FALSE(QFileInfo::exists(accessFile() + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(accessFile() + QStringLiteral("-shm")));
    EXPECT_EQ(tableOf(accessFile()).size(), 4);

    // A second run the same day ends on its refusal; nothing is left open either.
    const RunResult again = run({QStringLiteral("--update")});
    EXPECT_EQ(again.status, 2) << again.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(accessFile() + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(accessFile() + QStringLiteral("-shm")));
}

} // namespace
} // namespace fyear
