#pragma once

// The built program on installations in temporary folders with the embedded
// database engine: a program folder with Layouts and Report, and per-user
// settings of its own (support/TestUserSettings.h).

#include "engine/EmbeddedConnection.h"
#include "make_db/FinancialYearDatabase.h"
#include "platform/RecordSet.h"
#include "support/TestUserSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace fyear::test {

inline const QString Heading = QStringLiteral("SessionID\tSDOFY\tEDOFY\tODOFY\tTag\tIsActive\tCompanyCode\t"
                                       "IsFreshCounterStart\tIsDatabaseBreak");

// A program's text output with the platform's line ends read as "\n": on
// Windows the C runtime writes a line end to a pipe as "\r\n".
inline QString platformText(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
#ifdef Q_OS_WIN
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
    return text;
}

// The library that sets the clock of a program it is loaded into
// (Debian's faketime package): loaded into the program itself rather than
// through the faketime wrapper, which leaves a semaphore behind whenever the
// program it started is killed, and refuses to start when one of its own
// process number is left.
inline QString fakeTimeLibrary()
{
    const QString lib = QStringLiteral("/usr/lib/%1/faketime/libfaketime.so.1");
    for (const QString& arch : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFileInfo::exists(lib.arg(arch)))
            return lib.arg(arch);
    return QString();
}

// The file from which the Windows suite's launcher (wine-run.sh) fakes the
// date of every program a test starts, "" elsewhere: the moment a run starts
// at goes there, and the program is started directly.
inline QString fakeDateFile()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("FYEAR_TEST_FAKETIME_FILE");
#else
    return QString();
#endif
}

// Whether the moment the runs start at can be set (FyearWindowless::startAt).
inline bool dateCanBeSet()
{
    return !fakeDateFile().isEmpty() || !fakeTimeLibrary().isEmpty();
}

struct RunResult {
    int status = -1;
    QStringList out; // lines
    QString err;
};

class FyearWindowless : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        program = temp.filePath(QStringLiteral("prog"));
        config = temp.filePath(QStringLiteral("config"));
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Layouts")));
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Report")));
        ASSERT_TRUE(QDir().mkpath(config));
        ownSettings = config;
    }

    void TearDown() override { removeUserSettings(ownSettings); }

    // Starts the program windowless on the installation; wait for it with finish().
    void start(QProcess& process, const QStringList& arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        useUserSettings(env, config);
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            env.insert(it.key(), it.value());
        QStringList fyearArguments{QStringLiteral("--no-window")};
        if (nameProgramFolder)
            fyearArguments << QStringLiteral("--program-folder") << program;
        else
            env.insert(QStringLiteral("HOME"), temp.path());
        fyearArguments += arguments;
        // The moment to start at ("@" and the clock running on from there),
        // or none: the real one.
        const QByteArray moment = startAt.isEmpty() ? QByteArray() : (u'@' + startAt).toUtf8();
        if (const QString dateFile = fakeDateFile(); !dateFile.isEmpty()) {
            QFile file(dateFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << dateFile.toStdString();
            file.write(moment.isEmpty() ? moment : moment + '\n');
            file.close();
        } else if (!moment.isEmpty()) {
            // As an offset from now: a start moment would have the library
            // read the real clock while it starts, which a sanitized
            // program's own start-up cannot take.
            const QDateTime at = QDateTime::fromString(startAt, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            const QDateTime wanted(at.date(), at.time(), Qt::UTC);
            ASSERT_TRUE(wanted.isValid()) << startAt.toStdString();
            // From the current whole second, so that the program's clock starts
            // at the moment or just after it, never before.
            const qint64 offset = wanted.toSecsSinceEpoch() - QDateTime::currentSecsSinceEpoch();
            env.insert(QStringLiteral("LD_PRELOAD"), fakeTimeLibrary());
            env.insert(QStringLiteral("FAKETIME"), (offset < 0 ? QString() : QStringLiteral("+")) + QString::number(offset));
        }
        process.setProcessEnvironment(env);
        if (launcher.isEmpty())
            process.start(binary, fyearArguments);
        else
            process.start(launcher.first(), launcher.mid(1) + QStringList{binary} + fyearArguments);
    }

    // Holds every `statement` ("Insert" or "Update") on the database's
    // FinancialYear table busy for a while (a slow trigger), so that a
    // program can be stopped inside it; release() takes the trigger away.
    static void holdInside(const QString& database, const QString& statement, int rows)
    {
        EmbeddedConnection connection{RegionalSettings()};
        connection.openFile(database);
        connection.execute(QStringLiteral("Create Trigger slow Before %1 On FinancialYear Begin Select "
                                          "Count(*) From (With Recursive c(x) As (Select 1 Union All Select "
                                          "x+1 From c Where x < %2) Select x From c); End")
                               .arg(statement)
                               .arg(rows));
    }
    static void release(const QString& database)
    {
        EmbeddedConnection connection{RegionalSettings()};
        connection.openFile(database);
        connection.execute(QStringLiteral("Drop Trigger slow"));
    }

    // Runs the program with arguments, lets it go on for ms after it says
    // its backup is saved, and kills it there.
    void killOnceBackupSaved(const QStringList& arguments, unsigned long ms)
    {
        QProcess process;
        start(process, arguments);
        ASSERT_TRUE(process.waitForStarted());
        process.setReadChannel(QProcess::StandardError);
        QByteArray err;
        while (!err.contains("Backup Saved") && process.waitForReadyRead(10000))
            err += process.readAllStandardError();
        ASSERT_TRUE(err.contains("Backup Saved")) << err.toStdString();
        QThread::msleep(ms);
        process.kill();
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    }

    static RunResult finish(QProcess& process, const QByteArray& input = QByteArray())
    {
        const bool started = process.waitForStarted();
        EXPECT_TRUE(started) << process.errorString().toStdString();
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(30000));
        RunResult result;
        // A program that never started ended with no status of its own (its
        // exit code reads 0).
        result.status = started && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = platformText(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        result.err = platformText(process.readAllStandardError());
        return result;
    }

    // A path as the program shows it: with the platform's separators.
    static QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

    RunResult run(const QStringList& arguments, const QByteArray& input = QByteArray())
    {
        QProcess process;
        start(process, arguments);
        return finish(process, input);
    }

    QString accessFile() const { return program + QStringLiteral("/Data.mdb"); }

    void createAccess(const QList<FinancialYearRow>& rows)
    {
        FinancialYearDatabase::createFile(accessFile(), rows, FinancialYearDatabase::SessionIdKind::Plain, true);
    }

    void alter(const QString& statement)
    {
        EmbeddedConnection connection{RegionalSettings()};
        connection.openFile(accessFile());
        connection.execute(statement);
    }

    void writeFile(const QString& relative, const QByteArray& content)
    {
        QFile file(program + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Ka5 on an embedded server folder "server" holding database Records,
    // with the built-in login.
    QString createServerInstallation(const QList<FinancialYearRow>& rows, FinancialYearDatabase::SessionIdKind kind)
    {
        const QString server = temp.filePath(QStringLiteral("server"));
        FinancialYearDatabase::createServer(server, QStringLiteral("Records"), QStringLiteral("sa"),
                                            QStringLiteral("qovnd"), rows, kind, true);
        useServer(QStringLiteral("EMB"));
        userSettingsAt(config).setValue(QStringLiteral("fyear"), QStringLiteral("EmbeddedServers"),
                                        QStringLiteral("EMB"), server);
        return server + QStringLiteral("/Records.sqlite");
    }

    // Ka5 on SQL Server: settings set 1 names serverName and the database
    // Records; the built-in login.
    void useServer(const QString& serverName)
    {
        writeFile(QStringLiteral("/Layouts/DBType.dll"), "SQL\r\n");
        writeFile(QStringLiteral("/Report/DatabaseType.dll"), "1\r\n");
        UserSettingsStore settings = userSettingsAt(config);
        settings.setValue(QStringLiteral("MivraVelZelKa5-1"), QStringLiteral("ActiveData"),
                          QStringLiteral("DataBaseName"), QStringLiteral("Records"));
        settings.setValue(QStringLiteral("MivraVelZelKa5-1"), QStringLiteral("MivraServer"),
                          QStringLiteral("ServerName"), serverName);
    }

    // Every row of the FinancialYear table of a database file, in SessionID
    // order, as the program reads them.
    static QList<QStringList> tableOf(const QString& databaseFile)
    {
        return FinancialYearDatabase::readTable(databaseFile);
    }

    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Three years whose successor starts on 1 April 2025.
    static QList<FinancialYearRow> threeYears()
    {
        return FinancialYearDatabase::generate(3, QDate(2025, 4, 1), QStringLiteral("MV01"));
    }

    QTemporaryDir temp;
    // Variables the program is started with besides the test's own.
    QMap<QString, QString> environment;
    // A program that starts fyear with its arguments; none starts it
    // directly.
    QStringList launcher;
    // The moment the runs start at ("YYYY-MM-DD HH:MM:SS", the clock running
    // on from there); none: the real one. Needs dateCanBeSet().
    QString startAt;
    // The program started, and whether it is told the installation's folder
    // (without it, the per-user settings, HOME among them, are the test's own).
    QString binary = QStringLiteral(FYEAR_BINARY);
    bool nameProgramFolder = true;
    QString program;
    // The per-user settings folder; "" leaves them to the user's own (HOME).
    QString config;
    // The settings made for the test, removed when it ends.
    QString ownSettings;
};

} // namespace fyear::test
