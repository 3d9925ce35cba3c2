// The program ends by returning from its entry point: nothing is closed by an
// end of its own, so what a run opened must go with the objects that hold it.
// Here the connection the platform makes: destroying it releases the engine's
// connection it chose, open transaction and all (the embedded engine's own
// rollback and tidying up: ClosingAndSecretsTest).

#include "platform/console/ConsoleProgram.h"
#include "platform/database/DatabaseConnectionFactory.h"
#include "support/Fakes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace fyear {
namespace {

TEST(ProgramEnd, DestroyingAConnectionReleasesTheEnginesConnectionItOpened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Data.mdb"));
    QFile data(file);
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write("not empty");
    data.close();

    test::FakeDatabase engine;
    DatabaseEngines engines;
    engines.isEmbeddedFile = [](const QString&) { return true; };
    engines.embedded = [&engine](const RegionalSettings&, const QString&, LockWaitNotice*) {
        return engine.createConnection();
    };
    test::MemorySettingsStore settings;
    DatabaseConnectionFactory factory(settings, RegionalSettings(), engines);

    std::unique_ptr<Connection> writer = factory.createConnection();
    std::unique_ptr<Connection> neverOpened = factory.createConnection();
    writer->open(QStringLiteral("DBQ=%1;Driver={Microsoft Access Driver (*.mdb)};").arg(QDir::toNativeSeparators(file)));
    writer->beginTransaction();
    ASSERT_EQ(engine.connectionsAlive, 1);

    // Nothing but the owner holds them: no list of open connections keeps
    // one alive, or closes one a second time, once it is gone.
    writer.reset();
    EXPECT_EQ(engine.connectionsAlive, 0);
    neverOpened.reset();
    EXPECT_EQ(engine.connectionsAlive, 0);
    EXPECT_EQ(engine.connectionsCreated, 1);
}

TEST(ProgramEnd, TheConsoleProgramReportsItsFolderAndRunsWhatIsPending)
{
    QString error;
    QTextStream errorStream(&error);
    ConsoleProgram program(QStringLiteral("/opt/records"), errorStream);
    EXPECT_EQ(program.programFolder(), QStringLiteral("/opt/records"));
    bool ran = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
    program.processEvents();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(error.isEmpty());
}

// Without a window, a lock wait is told in one line when it starts, as the
// console's boxes are written; how it goes on and ends adds nothing.
TEST(ProgramEnd, TheConsoleProgramTellsALockWaitInOneLine)
{
    QString error;
    QTextStream errorStream(&error);
    ConsoleProgram program(QStringLiteral("/opt/records"), errorStream);
    program.lockWaitStarted(QStringLiteral("/srv/mivra/Data.mdb"));
    program.lockWaitGoesOn();
    program.lockWaitGoesOn();
    program.lockWaitEnded();
    // The file as the engine opened it, shown as the platform writes paths.
    EXPECT_EQ(error, QStringLiteral("Financial Year: Waiting for ")
                         + QDir::toNativeSeparators(QStringLiteral("/srv/mivra/Data.mdb"))
                         + QStringLiteral(": another program is using it…\n"));
}

} // namespace
} // namespace fyear
