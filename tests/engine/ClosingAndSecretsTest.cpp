// What the engine leaves on disk: connections closed, and rolled back, as
// they are destroyed at the end of the run, and a logins file nobody else
// reads.

#include "engine/EmbeddedConnection.h"
#include "engine/EmbeddedServerFolder.h"
#include "make_db/FinancialYearDatabase.h"
#include "platform/RegionalSettings.h"
#include "platform/RunTimeError.h"
#include "platform/database/DatabaseConnectionFactory.h"
#include "platform/local/IniSettingsStore.h"
#include "support/QStringPrinter.h"
#include "support/RegisteredEngines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/types.h>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif
#endif

namespace fyear {
namespace {

#ifdef Q_OS_UNIX
// Qt's User bits mirror whichever class applies to the current user. Dropping them leaves only the
// owner, group and other bits to compare.
QFileDevice::Permissions modeOf(const QString& path)
{
    return QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}
#endif

#ifdef Q_OS_LINUX
// How many of this process's descriptors are open on path.
int descriptorsOpenOn(const QString& path)
{
    // The canonical path is compared against each entry's symlink target.
    const QString target = QFileInfo(path).canonicalFilePath();
    int open = 0;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    // Each entry under /proc/self/fd is a link to whatever that descriptor has open.
    for (const QString& fd : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFileInfo(descriptors.filePath(fd)).symLinkTarget() == target)
            ++open;
    return open;
}
#endif

class ClosingAndSecrets : public ::testing::Test {
protected:
    // Every test works in its own temporary directory, removed with the fixture.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

TEST_F(ClosingAndSecrets, DestroyingTheConnectionsRollsBackClosesTheFileAndLeavesNoWalFiles)
{
    const QString file = dir.filePath(QStringLiteral("Data.mdb"));
    // This writes a three-row FinancialYear file, which the recordCount check below relies on.
    FinancialYearDatabase::createFile(file, FinancialYearDatabase::generate(3, QDate(2025, 4, 1), QStringLiteral("C")),
                                      FinancialYearDatabase::SessionIdKind::Plain, true);
    {
        // The scope closes this connection before the factory opens the file. The file is left in
        // WAL mode, so the later writes create -wal and -shm files beside it.
        EmbeddedConnection wal{RegionalSettings()};
        wal.openFile(file);
        wal.execute(QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    const QString access = QStringLiteral("DBQ=") + file + QStringLiteral(";Driver={Microsoft Access Driver (*.mdb)};");

    IniSettingsStore settings(dir.filePath(QStringLiteral("config")));
    DatabaseConnectionFactory factory(settings, RegionalSettings(), test::registeredEngines());
    std::unique_ptr<Connection> reader = factory.createConnection();
    std::unique_ptr<Connection> writer = factory.createConnection();
    // Destroying a connection that was never opened must also be harmless.
    std::unique_ptr<Connection> neverOpened = factory.createConnection();
    reader->open(access);
    const RecordSet listed = reader->openRecordSet(QStringLiteral("Select * From FinancialYear"));
    writer->open(access);
    writer->beginTransaction();
    writer->execute(QStringLiteral("Update FinancialYear Set Tag='half done'"));
    // The uncommitted update must first have created the WAL file, so its absence afterwards means
    // something.
    ASSERT_TRUE(QFileInfo::exists(file + QStringLiteral("-wal")));
#ifdef Q_OS_LINUX
    ASSERT_GT(descriptorsOpenOn(file), 0);
#endif

    // Nobody closes them: the run ends and what held them goes, as when a
    // handler reports the end of the program and the entry point returns.
    writer.reset();
    reader.reset();
    neverOpened.reset();
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-shm")));
#ifdef Q_OS_LINUX
    EXPECT_EQ(descriptorsOpenOn(file), 0);
#endif
    // What was read stays readable after its connection went.
    EXPECT_EQ(listed.recordCount(), 3);

    // The open transaction was rolled back, not half kept.
    EmbeddedConnection check{RegionalSettings()};
    check.openFile(file);
    RecordSet rs = check.openRecordSet(QStringLiteral("Select Count(*) From FinancialYear Where Tag='half done'"));
    // No row carries the tag, so the uncommitted update did not survive.
    EXPECT_EQ(rs.field(0), QStringLiteral("0"));
}

TEST_F(ClosingAndSecrets, AConnectionClosedBeforeItIsDestroyedKeepsWhatWasCommitted)
{
    const QString file = dir.filePath(QStringLiteral("Data.mdb"));
    FinancialYearDatabase::createFile(file, FinancialYearDatabase::generate(3, QDate(2025, 4, 1), QStringLiteral("C")),
                                      FinancialYearDatabase::SessionIdKind::Plain, true);
    const QString access = QStringLiteral("DBQ=") + file + QStringLiteral(";Driver={Microsoft Access Driver (*.mdb)};");
    IniSettingsStore settings(dir.filePath(QStringLiteral("config")));
    DatabaseConnectionFactory factory(settings, RegionalSettings(), test::registeredEngines());
    {
        std::unique_ptr<Connection> writer = factory.createConnection();
        writer->open(access);
        writer->beginTransaction();
        // Only SessionID 1 is tagged, so exactly one row must carry the tag afterwards.
        writer->execute(QStringLiteral("Update FinancialYear Set Tag='kept' Where SessionID=1"));
        writer->commit();
        // Closed, then destroyed: the second close the destruction makes is harmless.
        writer->close();
        EXPECT_FALSE(writer->isOpen());
    }
#ifdef Q_OS_LINUX
    // The explicit close and the destruction together leave no descriptor on the file.
    EXPECT_EQ(descriptorsOpenOn(file), 0);
#endif
    EmbeddedConnection check{RegionalSettings()};
    check.openFile(file);
    RecordSet rs = check.openRecordSet(QStringLiteral("Select Count(*) From FinancialYear Where Tag='kept'"));
    EXPECT_EQ(rs.field(0), QStringLiteral("1"));
}

#ifdef Q_OS_UNIX
TEST_F(ClosingAndSecrets, TheLoginsFileIsTheOwnersAloneWhateverTheUmask)
{
    // Under a 022 umask a new file would be readable by group and others. The owner-only result
    // shows the mode is set explicitly. The old mask is restored at the end.
    const mode_t before = ::umask(022);
    const QString server = dir.filePath(QStringLiteral("server"));
    FinancialYearDatabase::createServer(server, QStringLiteral("Records"), QStringLiteral("sa"), QStringLiteral("qovnd"),
                                        {}, FinancialYearDatabase::SessionIdKind::Plain, true);
    const QString logins = server + QStringLiteral("/logins");
    EXPECT_EQ(modeOf(logins), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // One left readable by all by an older tool is made the owner's alone on the next write.
    ASSERT_TRUE(QFile::setPermissions(logins, modeOf(logins) | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EmbeddedServerFolder(server).setLogin(QStringLiteral("clerk"), QStringLiteral("s3cret"));
    EXPECT_EQ(modeOf(logins), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(EmbeddedServerFolder(server).acceptsLogin(QStringLiteral("sa"), QStringLiteral("qovnd")));
    EXPECT_TRUE(EmbeddedServerFolder(server).acceptsLogin(QStringLiteral("clerk"), QStringLiteral("s3cret")));
    // Hidden files are listed too, so any leftover journal or temporary file would show. Only the
    // logins file and the database may remain.
    EXPECT_EQ(QDir(server).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase),
              (QStringList{QStringLiteral("logins"), QStringLiteral("Records.sqlite")}));
    ::umask(before);
}

#ifdef Q_OS_LINUX
// The server's logins file holds passwords in clear: once it is read, the
// process is not dumpable, so a crash writes none of them into a core file.
TEST_F(ClosingAndSecrets, OnceTheLoginsFileIsReadTheProcessCannotDumpCore)
{
    const QString server = dir.filePath(QStringLiteral("server"));
    QDir().mkpath(server);
    {
        QFile f(server + QStringLiteral("/logins"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("sa:qovnd\n");
    }
    // Setting the process dumpable first means the zero read afterwards can only come from reading
    // the logins file.
    ASSERT_EQ(::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0), 0);
    EXPECT_TRUE(EmbeddedServerFolder(server).acceptsLogin(QStringLiteral("sa"), QStringLiteral("qovnd")));
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
}
#endif

TEST_F(ClosingAndSecrets, ALoginsFileSavedWithAByteOrderMarkLogsIn)
{
    const QString server = dir.filePath(QStringLiteral("server"));
    ASSERT_TRUE(QDir().mkpath(server));
    QFile f(server + QStringLiteral("/logins"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file starts with a UTF-8 byte order mark, uses CRLF line ends and holds a non-ASCII
    // login in UTF-8. Both logins must match after decoding.
    f.write("\xEF\xBB\xBFsa:qovnd\r\nj\xC3\xB6rg:p\xC3\xA4ss\r\n");
    f.close();
    EXPECT_TRUE(EmbeddedServerFolder(server).acceptsLogin(QStringLiteral("sa"), QStringLiteral("qovnd")));
    EXPECT_TRUE(EmbeddedServerFolder(server).acceptsLogin(QStringLiteral("j\u00f6rg"), QStringLiteral("p\u00e4ss")));
}

TEST_F(ClosingAndSecrets, ALoginsFileOrDatabaseThatIsAPipeIsRefusedNotWaitedFor)
{
    const QString server = dir.filePath(QStringLiteral("server"));
    ASSERT_TRUE(QDir().mkpath(server));
    // A FIFO in place of the logins file would block a read until some writer appeared. It must
    // instead be refused with an error starting "Not a regular file".
    ASSERT_EQ(::mkfifo(QFile::encodeName(server + QStringLiteral("/logins")).constData(), 0600), 0);
    try {
        EmbeddedServerFolder(server).acceptsLogin(QStringLiteral("sa"), QStringLiteral("qovnd"));
        // This is reached only if no exception was thrown.
        ADD_FAILURE() << "read";
    } catch (const RunTimeError& e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Not a regular file"))) << e.description().toStdString();
    }
    const QString pipe = dir.filePath(QStringLiteral("Data.mdb"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Neither a FIFO nor a link to /dev/zero, a device that reads endless zeros, may be taken for
    // a SQLite file.
    EXPECT_FALSE(EmbeddedConnection::isSqliteFile(pipe));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("Zero.mdb"))));
    EXPECT_FALSE(EmbeddedConnection::isSqliteFile(dir.filePath(QStringLiteral("Zero.mdb"))));
}
#endif

} // namespace
} // namespace fyear
