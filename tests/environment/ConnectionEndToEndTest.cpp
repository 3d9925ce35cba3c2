// Real installations in temporary folders, opened through the real file
// system, settings files and the embedded database engine.

#include "environment/InstallationService.h"
#include "make_db/FinancialYearDatabase.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "platform/database/DatabaseConnectionFactory.h"
#include "platform/local/IniSettingsStore.h"
#include "platform/local/LocalFileSystem.h"
#include "support/Fakes.h"
#include "support/RegisteredEngines.h"
#include "views/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fyear {
namespace {

// Builds a real installation in a fresh temporary folder for each test. The program folder is
// root/Prog and settings go to an INI store under root/config. services joins the real file
// system, settings and connection factory to a fake clock, scripted dialogs and a fake program, so
// each test can read back the dialogs it caused.
class Installation : public ::testing::Test {
protected:
    Installation()
    {
        // Prog and its Report subfolder exist before each test body runs, and the fake program
        // reports root/Prog as the folder the service builds data paths from.
        QDir(root.path()).mkpath(QStringLiteral("Prog/Report"));
        program.setProgramFolder(prog());
    }

    QString prog() const { return root.path() + QStringLiteral("/Prog"); }
    QString path(const QString& relative) const { return root.path() + u'/' + relative; }

    // Makes missing parent folders first, so tests can write Layouts or Report files directly.
    // ASSERT_TRUE here ends only this helper, not the calling test, when the file cannot be
    // created.
    void writeFile(const QString& relative, const QByteArray& bytes)
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QByteArray readFile(const QString& relative) const
    {
        QFile in(path(relative));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // Five years, the last one (SessionID 5) active.
    static QList<FinancialYearRow> years() { return FinancialYearDatabase::generate(5, QDate(2027, 4, 1), QStringLiteral("MV")); }

    // Creates relativeFolder and a Data.mdb in it holding the five years with plain SessionIDs.
    // The server helper uses identity SessionIDs instead, and both list as 1 to 5.
    void accessDatabase(const QString& relativeFolder)
    {
        QDir().mkpath(path(relativeFolder));
        FinancialYearDatabase::createFile(path(relativeFolder + QStringLiteral("/Data.mdb")), years(),
                                          FinancialYearDatabase::SessionIdKind::Plain);
    }
    // A server "MIVRASRV" served from a folder, with database MivraDB and one login.
    void server(const QString& userId, const QString& password)
    {
        FinancialYearDatabase::createServer(path(QStringLiteral("server")), QStringLiteral("MivraDB"), userId,
                                            password, years(), FinancialYearDatabase::SessionIdKind::Identity);
        // The served folder is registered under the name MIVRASRV in the embedded servers section
        // of the same settings store the connection factory was built over.
        settings.setValue(PlatformSettings::Application, PlatformSettings::EmbeddedServersSection,
                          QStringLiteral("MIVRASRV"), path(QStringLiteral("server")));
    }
    // Writes one numbered settings set. For example, number 2 gives the application key
    // MivraVelZelKa5-2, with ServerName MIVRASRV and DataBaseName MivraDB. Report/DatabaseType.dll
    // picks which set is read.
    void serverSettings(int number)
    {
        const QString app = QStringLiteral("MivraVelZelKa5-%1").arg(number);
        settings.setValue(app, QStringLiteral("MivraServer"), QStringLiteral("ServerName"), QStringLiteral("MIVRASRV"));
        settings.setValue(app, QStringLiteral("ActiveData"), QStringLiteral("DataBaseName"), QStringLiteral("MivraDB"));
    }

    // The listing query over the shared connection: the SessionIDs in order.
    QStringList listedSessions(InstallationService& service) const
    {
        // EXPECT rather than ASSERT keeps the test running, and the empty list returned then fails
        // the comparison with allFive.
        EXPECT_TRUE(service.heldConnection());
        if (!service.heldConnection())
            return {};
        RecordSet rows = service.heldConnection()->openRecordSet(QStringLiteral("Select * From FinancialYear Order By SessionID"));
        QStringList ids;
        for (; !rows.eof(); rows.moveNext())
            ids << rows.field(QStringLiteral("SessionID"));
        return ids;
    }
    QString activeSession(InstallationService& service) const
    {
        // The active-year query of each dialect, as the main window sends it.
        const QString query = service.installation().type == QStringLiteral("ACC")
                                  ? QStringLiteral("Select * From FinancialYear Where IsActive=True")
                                  : QStringLiteral("Select * From FinancialYear Where IsActive='True'");
        RecordSet rows = service.heldConnection()->openRecordSet(query);
        // With none or several active years the result is empty, which fails any check against
        // "5".
        return rows.recordCount() == 1 ? rows.field(QStringLiteral("SessionID")) : QString();
    }

    const QStringList allFive = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                 QStringLiteral("4"), QStringLiteral("5")};

    // Members are built in declaration order, so root must come first, and connections and
    // services, which bind to members above them, must stay below them.
    QTemporaryDir root;
    LocalFileSystem files;
    IniSettingsStore settings{root.path() + QStringLiteral("/config")};
    test::FakeClock clock;
    RegionalSettings regional;
    test::ScriptedDialogs dialogs;
    test::FakeProgram program;
    DatabaseConnectionFactory connections{settings, regional, test::registeredEngines()};
    Services services{files, settings, clock, regional, dialogs, program, connections};
};

TEST_F(Installation, VelOpensTheDatabaseInTheProgramFolder)
{
    accessDatabase(QStringLiteral("Prog"));
    MessageBoxes boxes{services.dialogs, services.regional};
    InstallationService service(services, boxes);
    ASSERT_FALSE(service.readType()); // no type file: the first software version
    service.installation().setType(QStringLiteral("ACC"));
    EXPECT_EQ(service.openAccessFile(), ConnectOutcome::Opened);

    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    // The service appends the file name with a backslash even off Windows, so the expected value
    // is prog() with '/' separators followed by a '\\Data.mdb' tail.
    EXPECT_EQ(service.installation().dataPath, prog() + QStringLiteral("\\Data.mdb"));
    // A database found in the program folder gets Exclusive=0, while the path-file cases below
    // expect it to be absent.
    EXPECT_TRUE(service.connectionString().contains(QStringLiteral("Exclusive=0;")));
    EXPECT_EQ(listedSessions(service), allFive);
    EXPECT_EQ(activeSession(service), QStringLiteral("5"));
}

struct PathFileCase {
    const char* name;
    QByteArray pathFile; // "<root>" stands for the temporary folder
    QString dataFolder;  // relative to the temporary folder
};

class VelPathFile : public Installation, public ::testing::WithParamInterface<PathFileCase> {};

TEST_P(VelPathFile, OpensTheDatabaseWhereThePathFileSays)
{
    const PathFileCase& c = GetParam();
    accessDatabase(c.dataFolder);
    QByteArray content = c.pathFile;
    // The temporary folder is only known at run time. For example, "<root>/Mivra" becomes the real
    // root path followed by /Mivra.
    content.replace("<root>", root.path().toUtf8());
    writeFile(QStringLiteral("Prog/Layouts/MivraPath.txt"), content);
    MessageBoxes boxes{services.dialogs, services.regional};
    InstallationService service(services, boxes);
    service.installation().setType(QStringLiteral("ACC"));
    EXPECT_EQ(service.openAccessFile(), ConnectOutcome::Opened);

    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_FALSE(service.connectionString().contains(QStringLiteral("Exclusive=0;")));
    EXPECT_EQ(listedSessions(service), allFive);
}

// Absolute lists two CRLF-ended lines, the first naming Old, which holds no database, and the
// second Mivra, which does. Relative gives only Data2, expected under the program folder as
// Prog/Data2.
INSTANTIATE_TEST_SUITE_P(Cases, VelPathFile,
                         ::testing::Values(PathFileCase{"Absolute", "<root>/Old\r\n<root>/Mivra\r\n", QStringLiteral("Mivra")},
                                           PathFileCase{"Relative", "Data2\r\n", QStringLiteral("Prog/Data2")}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no database and no type read, openAccessFile fails after exactly one OK-only message naming
// the file it looked for.
TEST_F(Installation, VelWithoutADatabaseShowsTheFailureAndGoesOn)
{
    MessageBoxes boxes{services.dialogs, services.regional};
    InstallationService service(services, boxes);
    EXPECT_EQ(service.openAccessFile(), ConnectOutcome::Failed);
    ASSERT_EQ(dialogs.shown.size(), 1);
    // The missing file is named, whatever engine would have served it, as
    // the platform writes paths.
    EXPECT_EQ(dialogs.shown[0].text,
              paths::shownPath(service.installation().dataPath)
                  + QStringLiteral("\r\nNot Found software requires this file to run properly"));
#ifndef Q_OS_WIN
    // Off Windows, the message text up to the first '\r' is the path with '/' before Data.mdb,
    // although dataPath itself uses '\\'.
    EXPECT_EQ(dialogs.shown[0].text.section(u'\r', 0, 0), prog() + QStringLiteral("/Data.mdb"));
#endif
    // The Access database password held in the connection string must not leak into the message.
    EXPECT_FALSE(dialogs.shown[0].text.contains(QStringLiteral("tvkqmzrwd")));
    EXPECT_EQ(dialogs.shown[0].style, MsgStyle::OkOnly);
    EXPECT_FALSE(service.heldConnection()->isOpen());
}

TEST_F(Installation, Ka5OnAccessOpensTheFirstPathFileFolderAndMakesTheWorkingFolders)
{
    accessDatabase(QStringLiteral("Mivra"));
    // Spaces and CRLF around the type and the path line must not stop ACC being read or the folder
    // being found.
    writeFile(QStringLiteral("Prog/Layouts/DBType.dll"), " ACC \r\n");
    writeFile(QStringLiteral("Prog/Layouts/MivraPath.txt"), "  " + path(QStringLiteral("Mivra")).toUtf8() + "  \r\n");
    MessageBoxes boxes{services.dialogs, services.regional};
    InstallationService service(services, boxes);
    ASSERT_TRUE(service.readType());
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Opened);

    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(service.installation().dataPath, path(QStringLiteral("Mivra")) + QStringLiteral("\\Data.mdb"));
    EXPECT_EQ(service.installation().serverName, QStringLiteral("ACC"));
    EXPECT_EQ(listedSessions(service), allFive);
    // The working folders are made under the program folder, Layouts included, although writeFile
    // already made that one.
    for (const char* folder : {"temp", "Images", "temp/All", "Layouts"})
        EXPECT_TRUE(QFileInfo(path(QStringLiteral("Prog/") + QString::fromLatin1(folder))).isDir()) << folder;
}

// loginFile holds the bytes of Layouts/DBID.dll, user and password joined by a colon. nullopt
// writes no file, and that case expects the login the server was created with.
struct LoginCase {
    const char* name;
    QString userId;
    QString password;
    std::optional<QByteArray> loginFile;
};

class Ka5OnSqlServer : public Installation, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(Ka5OnSqlServer, OpensTheServerOfTheSettingsSet)
{
    const LoginCase& c = GetParam();
    server(c.userId, c.password);
    serverSettings(2);
    writeFile(QStringLiteral("Prog/Layouts/DBType.dll"), "SQL\r\n");
    writeFile(QStringLiteral("Prog/Report/DatabaseType.dll"), "2\r\n");
    if (c.loginFile)
        writeFile(QStringLiteral("Prog/Layouts/DBID.dll"), *c.loginFile);
    MessageBoxes boxes{services.dialogs, services.regional};
    InstallationService service(services, boxes);
    ASSERT_TRUE(service.readType());
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Opened);

    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(service.installation().settingsNumber, 2);
    EXPECT_EQ(service.installation().serverName, QStringLiteral("MIVRASRV"));
    EXPECT_EQ(service.installation().databaseName, QStringLiteral("MivraDB"));
    EXPECT_EQ(service.installation().login.userId, c.userId);
    EXPECT_EQ(service.installation().login.password, c.password);
    EXPECT_EQ(service.installation().dataPath, prog());
    // One event pass follows a successful server connect, and the wrong-password test expects
    // none.
    EXPECT_EQ(program.eventsProcessed, 1);
    EXPECT_EQ(listedSessions(service), allFive);
    EXPECT_EQ(activeSession(service), QStringLiteral("5"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Ka5OnSqlServer,
    ::testing::Values(LoginCase{"BuiltInLogin", QStringLiteral("sa"), QStringLiteral("qovnd"), std::nullopt},
                      LoginCase{"LoginFile", QStringLiteral("mivra"), QStringLiteral("s3cret"), QByteArray("mivra:s3cret")},
                      LoginCase{"ApostropheAndSemicolon", QStringLiteral("o'brien"), QStringLiteral("it's;x"),
                                QByteArray("o'brien:it's;x")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Installation, Ka5OnSqlServerWithAWrongPasswordShowsNoPassword)
{
    server(QStringLiteral("mivra"), QStringLiteral("s3cret"));
    serverSettings(1);
    // Written without CRLF. Since only one dialog may show and it is the failure message, the
    // number must be taken without a prompt.
    writeFile(QStringLiteral("Prog/Report/DatabaseType.dll"), "1");
    writeFile(QStringLiteral("Prog/Layouts/DBID.dll"), "mivra:Wr0ngPass");
    MessageBoxes boxes{services.dialogs, services.regional};
    InstallationService service(services, boxes);
    service.installation().setType(QStringLiteral("SQL"));
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Failed);

    ASSERT_EQ(dialogs.shown.size(), 1);
    const QString text = dialogs.shown[0].text;
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nContact your application vendor"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Wr0ngPass"))) << text.toStdString();
    EXPECT_EQ(program.eventsProcessed, 0);
}

// The first service finds no Report/DatabaseType.dll, takes the queued "1" from the prompt, saves
// it as "1\r\n" and stops. The second service reads the saved number and connects with no dialog.
TEST_F(Installation, Ka5FirstStartSavesTheNumberAndTheNextStartConnects)
{
    server(QStringLiteral("sa"), QStringLiteral("qovnd"));
    serverSettings(1);
    writeFile(QStringLiteral("Prog/Layouts/DBType.dll"), "SQL");
    {
        // The inner scope destroys the first service and its boxes before the second is built over
        // the same fakes and files.
        MessageBoxes boxes{services.dialogs, services.regional};
        InstallationService service(services, boxes);
        ASSERT_TRUE(service.readType());
        dialogs.inputs.enqueue(QStringLiteral("1"));
        // The first start saves the number but has no names yet: it stops.
        EXPECT_EQ(service.connectByType(), ConnectOutcome::FatalStop);
        EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("Enter Database Type 1 or 2"),
                                                QStringLiteral("Check database or Server name ")}));
        EXPECT_EQ(readFile(QStringLiteral("Prog/Report/DatabaseType.dll")), QByteArray("1\r\n"));
    }
    // Only the recorded dialogs are cleared. The saved DatabaseType.dll and the settings stay,
    // which the second start needs.
    dialogs.shown.clear();
    MessageBoxes boxes{services.dialogs, services.regional};
    InstallationService service(services, boxes);
    ASSERT_TRUE(service.readType());
    EXPECT_EQ(service.connectByType(), ConnectOutcome::Opened);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(listedSessions(service), allFive);
}

} // namespace
} // namespace fyear
