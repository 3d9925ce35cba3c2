/*
 * Checks how DatabaseConnection picks an engine for a connection string from the callbacks in
 * DatabaseEngines. Settings map server names to embedded folders, and a refusal surfaces as a
 * RunTimeError number and description. The fixture's fake engines append the engine they were
 * asked for to asked. They return connections from one FakeDatabase, whose log shows the string
 * each connection was opened with. Each case builds a fresh connection, so nothing carries over
 * from earlier opens except what the test clears itself.
 */
#include "platform/database/DatabaseConnection.h"

#include "platform/database/DatabaseConnectionFactory.h"

#include "platform/RunTimeError.h"
#include "platform/SettingsStore.h"
#include "support/Fakes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fyear {
namespace {

// The connection chooses only among the engines registered with it: engines
// here are fakes that say which of them was asked for what.
class DatabaseConnectionEngines : public ::testing::Test {
protected:
    // Writes a non-empty Data.mdb so the Access strings name a file that exists. The missing-file
    // case names another file instead.
    DatabaseConnectionEngines()
    {
        EXPECT_TRUE(dir.isValid());
        databaseFile = dir.filePath(QStringLiteral("Data.mdb"));
        QFile file(databaseFile);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not empty");
    }

    // embeddedFile fixes what isEmbeddedFile answers for any path. Every ODBC driver counts as
    // installed. The embedded fake records its folder, which is empty for a file, and the notice
    // it was handed. The ODBC fake records the driver taken from the settings, not from the
    // string.
    DatabaseEngines fakeEngines(bool embeddedFile)
    {
        DatabaseEngines engines;
        engines.isEmbeddedFile = [embeddedFile](const QString&) { return embeddedFile; };
        engines.embedded = [this](const RegionalSettings&, const QString& folder, LockWaitNotice* notice) {
            asked << QStringLiteral("embedded ") + folder;
            noticesGiven << notice;
            return database.createConnection();
        };
        engines.odbcDriverInstalled = [](const QString&) { return true; };
        engines.odbc = [this](const RegionalSettings&, const OdbcSettings& odbc) {
            asked << QStringLiteral("odbc ") + odbc.sqlServerDriver;
            return database.createConnection();
        };
        return engines;
    }

    QString accessString() const
    {
        // Native separators, as the connection strings and the refusal messages carry the path.
        return QStringLiteral("DBQ=%1;Driver={Microsoft Access Driver (*.mdb)};").arg(QDir::toNativeSeparators(databaseFile));
    }

    // Returns 0 when the open succeeds, else the error's number, and requires a refusal to carry a
    // description.
    static int openError(DatabaseConnection& connection, const QString& text)
    {
        try {
            connection.open(text);
        } catch (const RunTimeError& e) {
            EXPECT_FALSE(e.description().isEmpty());
            return e.number();
        }
        return 0;
    }

    QTemporaryDir dir;
    QString databaseFile;
    test::MemorySettingsStore settings;
    test::FakeDatabase database;
    QStringList asked;
    QList<LockWaitNotice*> noticesGiven;
};

// Server=SRV has no entry in the embedded-servers section; replacing SRV with MAPPED makes the
// string name the folder stored under MAPPED.
const QString SqlServerString =
    QStringLiteral("Provider=SQLOLEDB;Server=SRV;Database=Records;User Id='sa';Password='secret'");

TEST_F(DatabaseConnectionEngines, WithNoEngineRegisteredEveryStringThatNeedsOneIsRefused)
{
    settings.setValue(PlatformSettings::Application, PlatformSettings::EmbeddedServersSection,
                      QStringLiteral("MAPPED"), dir.path());
    const QString mapped = QString(SqlServerString).replace(QStringLiteral("SRV"), QStringLiteral("MAPPED"));
    // The file exists and MAPPED is configured, so each refusal comes from the empty
    // DatabaseEngines rather than from a missing file or an unknown server.
    for (const QString& text : {accessString(), SqlServerString, mapped}) {
        DatabaseConnection connection(settings, RegionalSettings(), DatabaseEngines());
        EXPECT_EQ(openError(connection, text), ErrorNumber::EngineNotRegistered) << text.toStdString();
        EXPECT_FALSE(connection.isOpen());
        EXPECT_EQ(connection.engine(), DatabaseConnection::Engine::None);
    }
}

// The factory's notice of lock waits reaches every embedded connection it
// makes, for a file and for a server folder alike.
TEST_F(DatabaseConnectionEngines, TheFactorysLockWaitNoticeReachesTheEmbeddedEngine)
{
    settings.setValue(PlatformSettings::Application, PlatformSettings::EmbeddedServersSection,
                      QStringLiteral("MAPPED"), dir.path());
    test::FakeProgram program;
    // fakeEngines(true) makes the Access file embedded, so both strings reach the embedded fake.
    DatabaseConnectionFactory withNotice(settings, RegionalSettings(), fakeEngines(true), &program);
    DatabaseConnectionFactory withoutNotice(settings, RegionalSettings(), fakeEngines(true));
    const QString mapped = QString(SqlServerString).replace(QStringLiteral("SRV"), QStringLiteral("MAPPED"));
    // For each string, the factory with a notice opens first, so the notices alternate: &program,
    // nullptr, &program, nullptr.
    for (const QString& text : {accessString(), mapped}) {
        withNotice.createConnection()->open(text);
        withoutNotice.createConnection()->open(text);
    }
    EXPECT_EQ(noticesGiven, (QList<LockWaitNotice*>{&program, nullptr, &program, nullptr}));
}

TEST_F(DatabaseConnectionEngines, AMissingAccessFileIsMissingWhateverIsRegistered)
{
    DatabaseConnection connection(settings, RegionalSettings(), DatabaseEngines());
    // FileNotFound rather than EngineNotRegistered: the file's existence is settled before any
    // engine is looked for.
    EXPECT_EQ(openError(connection, QStringLiteral("DBQ=%1;Driver={Microsoft Access Driver (*.mdb)};")
                                        .arg(dir.filePath(QStringLiteral("none.mdb")))),
              ErrorNumber::FileNotFound);
}

TEST_F(DatabaseConnectionEngines, EachStringGoesToTheRegisteredEngineThatServesIt)
{
    settings.setValue(PlatformSettings::Application, PlatformSettings::EmbeddedServersSection,
                      QStringLiteral("MAPPED"), dir.path());
    settings.setValue(PlatformSettings::Application, PlatformSettings::OdbcSection,
                      PlatformSettings::SqlServerDriverKey, QStringLiteral("FreeTDS"));
    struct Case {
        bool embeddedFile;
        QString text;
        QString asked;
        DatabaseConnection::Engine engine;
    };
    // For the file, isEmbeddedFile picks Embedded or ODBC. A MAPPED server goes to the embedded
    // engine with the mapped folder as EmbeddedServer. An unmapped server goes to ODBC with the
    // driver stored under SqlServerDriverKey.
    const Case cases[] = {
        {true, accessString(), QStringLiteral("embedded "), DatabaseConnection::Engine::Embedded},
        {false, accessString(), QStringLiteral("odbc FreeTDS"), DatabaseConnection::Engine::Odbc},
        {false, QString(SqlServerString).replace(QStringLiteral("SRV"), QStringLiteral("MAPPED")),
         QStringLiteral("embedded ") + dir.path(), DatabaseConnection::Engine::EmbeddedServer},
        {false, SqlServerString, QStringLiteral("odbc FreeTDS"), DatabaseConnection::Engine::Odbc},
    };
    for (const Case& c : cases) {
        asked.clear();
        DatabaseConnection connection(settings, RegionalSettings(), fakeEngines(c.embeddedFile));
        EXPECT_EQ(openError(connection, c.text), 0) << c.text.toStdString();
        EXPECT_EQ(asked, QStringList{c.asked}) << c.text.toStdString();
        EXPECT_EQ(connection.engine(), c.engine) << c.text.toStdString();
        EXPECT_TRUE(connection.isOpen()) << c.text.toStdString();
    }
}

TEST_F(DatabaseConnectionEngines, OnlyTheEmbeddedEngineRegisteredLeavesOtherStringsRefused)
{
    DatabaseEngines engines = fakeEngines(false);
    // Only the embedded callbacks are left, and this file is not embedded, so the Access string
    // cannot fall back to ODBC. The unmapped server string has no folder to go to.
    engines.odbc = nullptr;
    engines.odbcDriverInstalled = nullptr;
    for (const QString& text : {accessString(), SqlServerString}) {
        DatabaseConnection connection(settings, RegionalSettings(), engines);
        EXPECT_EQ(openError(connection, text), ErrorNumber::EngineNotRegistered) << text.toStdString();
    }
    // The refusals happen before the embedded fake is ever called.
    EXPECT_TRUE(asked.isEmpty());
}

// Which Access drivers are installed decides what the ODBC backend is handed
// for an Access string naming "Microsoft Access Driver (*.mdb)", and the
// file's own header what the operator reads when no driver is there. An
// SQLite file goes to the embedded engine whatever is installed.
TEST_F(DatabaseConnectionEngines, AnAccessStringReachesTheInstalledAccessDriverOrNamesWhatIsMissing)
{
    const QString mdb = QStringLiteral("Microsoft Access Driver (*.mdb)");
    const QString accdb = QStringLiteral("Microsoft Access Driver (*.mdb, *.accdb)");
    const auto header = [](const char* name) {
        // A four-byte prefix, a 16-byte name field, then 200 filler bytes; only the name field
        // differs between jet and ace.
        return QByteArray("\x00\x01\x00\x00", 4) + QByteArray(name, 16) + QByteArray(200, 'x');
    };
    const QByteArray jet = header("Standard Jet DB\0");
    const QByteArray ace = header("Standard ACE DB\0");
    const QByteArray sqlite = QByteArray("SQLite format 3\0", 16) + QByteArray(200, 'x');
    // The Jet name appears here, but not at the offset where the header lambda puts it, so this
    // file counts as neither kind.
    const QByteArray other = QByteArray("Standard Jet DB, but not where an Access file has it");

    const QString file = QDir::toNativeSeparators(databaseFile);
    const auto accessWith = [&file](const QString& driverItem) {
        return QStringLiteral("DBQ=%1;Driver=%2;DriverId=25;FIL=MS Access;PWD=tvkqmzrwd;UID=admin;")
            .arg(file, driverItem);
    };
    const QString named = accessWith(u'{' + mdb + u'}');
    // The same string with the driver that accepts .accdb in place of the .mdb one. The connection
    // opens with it when only that driver is installed.
    const QString standIn = accessWith(u'{' + accdb + u'}');
    const QString accessMessage =
        QStringLiteral("The file %1 is an Access database, and no Access driver is installed to open it "
                       "(Microsoft Access Driver (*.mdb)).")
            .arg(file);
    const QString otherMessage = QStringLiteral("The file %1 is not a database the program can open.").arg(file);

    struct Case {
        const char* label;
        QStringList installed;
        QByteArray bytes;
        QString text;
        QString asked;    // the engine asked for, "" when refused
        QString received; // the string the engine's connection was opened with
        QString message;  // the refusal, when refused
    };
    const QString embedded = QStringLiteral("embedded ");
    const QString odbc = QStringLiteral("odbc ");
    // Traced by rows. With the named .mdb driver installed, the string passes unchanged. With only
    // the .accdb driver, Jet, ACE and unknown files open with the substituted string. An SQLite
    // file always goes to the embedded engine with the original string. With no Access driver, Jet
    // and ACE files get accessMessage and other files get otherMessage.
    const Case cases[] = {
        {"Jet file, both drivers", {mdb, accdb}, jet, named, odbc, named, {}},
        {"ACE file, both drivers", {mdb, accdb}, ace, named, odbc, named, {}},
        {"SQLite file, both drivers", {mdb, accdb}, sqlite, named, embedded, named, {}},
        {"other file, both drivers", {mdb, accdb}, other, named, odbc, named, {}},

        {"Jet file, the named driver only", {mdb}, jet, named, odbc, named, {}},
        {"ACE file, the named driver only", {mdb}, ace, named, odbc, named, {}},
        {"SQLite file, the named driver only", {mdb}, sqlite, named, embedded, named, {}},
        {"other file, the named driver only", {mdb}, other, named, odbc, named, {}},

        {"Jet file, the 64-bit driver only", {accdb}, jet, named, odbc, standIn, {}},
        {"ACE file, the 64-bit driver only", {accdb}, ace, named, odbc, standIn, {}},
        {"SQLite file, the 64-bit driver only", {accdb}, sqlite, named, embedded, named, {}},
        {"other file, the 64-bit driver only", {accdb}, other, named, odbc, standIn, {}},

        {"Jet file, no Access driver", {QStringLiteral("SQLite3")}, jet, named, {}, {}, accessMessage},
        {"ACE file, no Access driver", {}, ace, named, {}, {}, accessMessage},
        {"SQLite file, no Access driver", {}, sqlite, named, embedded, named, {}},
        {"other file, no Access driver", {}, other, named, {}, {}, otherMessage},

        // The name as the string writes it, in other letters or bare, is the
        // same driver; only the driver's value changes.
        {"named in other letters", {accdb}, jet, accessWith(QStringLiteral("{microsoft access driver (*.MDB)}")),
         odbc, standIn, {}},
        {"named bare", {accdb}, ace, accessWith(mdb), odbc, accessWith(accdb), {}},
        // Another driver is never swapped for the Access one.
        {"another driver missing", {accdb}, jet, accessWith(QStringLiteral("{SQLite3}")), {}, {},
         QStringLiteral("The file %1 is an Access database, and no Access driver is installed to open it (SQLite3).")
             .arg(file)},
    };
    for (const Case& c : cases) {
        QFile data(databaseFile);
        // Truncate replaces the previous case's header so that only c.bytes decide the file's
        // kind.
        ASSERT_TRUE(data.open(QIODevice::WriteOnly | QIODevice::Truncate)) << c.label;
        data.write(c.bytes);
        data.close();
        asked.clear();
        // Cleared so the open entries checked below belong to this case alone.
        database.log.calls.clear();
        DatabaseEngines engines = fakeEngines(false);
        // Only the first 16 bytes are compared with the SQLite signature, so the Jet, ACE and
        // other files all answer false.
        engines.isEmbeddedFile = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
        };
        engines.odbcDriverInstalled = [&c](const QString& driver) {
            // The match ignores case, so an installed list naming SQLite3 alone still holds no
            // Access driver.
            return c.installed.contains(driver, Qt::CaseInsensitive);
        };
        DatabaseConnection connection(settings, RegionalSettings(), engines);
        if (c.message.isEmpty()) {
            EXPECT_NO_THROW(connection.open(c.text)) << c.label;
            EXPECT_EQ(asked, QStringList{c.asked}) << c.label;
            // Exactly one open reaches the fake database, and it carries the string the chosen
            // engine was given, which may be the substituted one.
            const QStringList opens = database.log.calls.filter(QRegularExpression(QStringLiteral("^open ")));
            EXPECT_EQ(opens, QStringList{QStringLiteral("open ") + c.received}) << c.label;
            EXPECT_TRUE(connection.isOpen()) << c.label;
        } else {
            try {
                connection.open(c.text);
                ADD_FAILURE() << c.label << ": opened";
            } catch (const RunTimeError& e) {
                // A refusal caused by a missing driver or an unknown file is a DatabaseError with
                // the exact message, unlike EngineNotRegistered above. No engine is asked and the
                // connection stays closed.
                EXPECT_EQ(e.number(), ErrorNumber::DatabaseError) << c.label;
                EXPECT_EQ(e.description(), c.message) << c.label;
            }
            EXPECT_TRUE(asked.isEmpty()) << c.label;
            EXPECT_FALSE(connection.isOpen()) << c.label;
        }
    }
}

} // namespace
} // namespace fyear
