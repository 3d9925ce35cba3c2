// Credentials as a SQL Server receives them: the program's SQL Server
// connection text, through the driver manager and FreeTDS, to the TDS test
// server on 127.0.0.1, which decodes the login packet.

#include "environment/ConnectionStrings.h"
#include "make_db/FinancialYearDatabase.h"
#include "platform/RunTimeError.h"
#include "platform/SettingsStore.h"
#include "platform/database/DatabaseConnectionFactory.h"
#include "platform/odbc/OdbcConnectionString.h"
#include "support/Fakes.h"
#include "support/RegisteredEngines.h"
#include "support/TdsTestServer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fyear {
namespace {

using test::TdsTestServer;

class TdsWire : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The test server speaks what FreeTDS sends, on every platform.
        settings.setValue(PlatformSettings::Application, PlatformSettings::OdbcSection,
                          PlatformSettings::SqlServerDriverKey, QStringLiteral("FreeTDS"));
        database = dir.filePath(QStringLiteral("Records.sqlite"));
        FinancialYearDatabase::createFile(database,
                                          FinancialYearDatabase::generate(2, QDate(2027, 4, 1), QStringLiteral("C")),
                                          FinancialYearDatabase::SessionIdKind::Plain);
    }

    std::unique_ptr<Connection> open(const TdsTestServer& server, const QString& databaseName, const QString& user,
                                     const QString& password)
    {
        auto conn = factory.createConnection();
        conn->setConnectionTimeout(10);
        conn->open(ConnectionStrings::sqlServer(server.serverName(), databaseName, user, password));
        return conn;
    }

    // FreeTDS's configuration file for the connections of this test (the
    // driver reads it at each connect): text, or none but the system's.
    void freeTdsConfiguration(const QByteArray& text)
    {
        const QString file = dir.filePath(QStringLiteral("freetds.conf"));
        QFile conf(file);
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(text);
        conf.close();
        qputenv("FREETDSCONF", file.toLocal8Bit());
    }
    void TearDown() override { qunsetenv("FREETDSCONF"); }

    QTemporaryDir dir;
    QString database;
    test::MemorySettingsStore settings;
    DatabaseConnectionFactory factory{settings, RegionalSettings(), test::registeredEngines()};
};

struct Credentials {
    const char* what;
    QString user;
    QString password;
    QString database;
};

TEST_F(TdsWire, EveryCredentialArrivesByteForByte)
{
    const QList<Credentials> cases = {
        {"plain", QStringLiteral("sa"), QStringLiteral("abcd"), QStringLiteral("Records")},
        {"the password the issue saw changed", QStringLiteral("sa"), QStringLiteral("Zx9-UniquePass!42"),
         QStringLiteral("Records")},
        {"apostrophes", QStringLiteral("o'brien"), QStringLiteral("it's'"), QStringLiteral("Rec'ords")},
        {"semicolons", QStringLiteral("a;b"), QStringLiteral(";pw;x=1;"), QStringLiteral("Records")},
        {"opening braces", QStringLiteral("{sa"), QStringLiteral("{a{b"), QStringLiteral("Re{cords")},
        {"spaces", QStringLiteral("Mr Smith"), QStringLiteral(" two  spaces "), QStringLiteral("My Records")},
        {"equals signs", QStringLiteral("u=v"), QStringLiteral("PWD=x"), QStringLiteral("a=b")},
        {"non-ASCII", QStringLiteral("Jürgen"), QStringLiteral("pässwörd€ñ"), QStringLiteral("Daten\u00e9")},
        {"empty password", QStringLiteral("sa"), QString(), QStringLiteral("Records")},
    };
    TdsTestServer server(database);
    ASSERT_TRUE(server.started());
    for (const Credentials& c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype before = server.events(QStringLiteral("login")).size();
        try {
            auto conn = open(server, c.database, c.user, c.password);
            EXPECT_TRUE(conn->isOpen());
        } catch (const RunTimeError& e) {
            ADD_FAILURE() << e.description().toStdString();
        }
        const QList<TdsTestServer::Event> logins = server.events(QStringLiteral("login"));
        ASSERT_EQ(logins.size(), before + 1) << server.errors().toStdString();
        const QJsonObject& login = logins.last().fields;
        EXPECT_EQ(login.value(QStringLiteral("user")).toString(), c.user);
        EXPECT_EQ(login.value(QStringLiteral("password")).toString(), c.password);
        EXPECT_EQ(login.value(QStringLiteral("database")).toString(), c.database);
    }
}

// A value the connection text cannot carry unchanged is refused before
// anything reaches the server, with a message that says which value and why,
// and never the password itself.
TEST_F(TdsWire, AValueNoConnectionTextCarriesIsRefusedBeforeConnecting)
{
    const QList<Credentials> cases = {
        {"closing brace in the password", QStringLiteral("sa"), QStringLiteral("a}b"), QStringLiteral("Records")},
        {"closing brace in the login name", QStringLiteral("s}a"), QStringLiteral("pw"), QStringLiteral("Records")},
        {"closing brace in the database", QStringLiteral("sa"), QStringLiteral("pw"), QStringLiteral("Rec}ords")},
        {"semicolon in the database", QStringLiteral("sa"), QStringLiteral("pw"), QStringLiteral("Rec;ords")},
        // FreeTDS would log in as the operating system's user instead.
        {"empty login name", QString(), QStringLiteral("pw"), QStringLiteral("Records")},
    };
    TdsTestServer server(database);
    ASSERT_TRUE(server.started());
    for (const Credentials& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            open(server, c.database, c.user, c.password);
            ADD_FAILURE() << "a value was sent that the server would receive changed";
        } catch (const RunTimeError& e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("cannot"))) << e.description().toStdString();
            if (c.password.contains(u'}')) {
                EXPECT_FALSE(e.description().contains(c.password)) << e.description().toStdString();
            }
        }
    }
    EXPECT_TRUE(server.events(QStringLiteral("prelogin")).isEmpty());
    EXPECT_TRUE(server.events(QStringLiteral("login")).isEmpty());
}

// What FreeTDS does about encryption by default, and when told to demand it
// or to do without, against a server that cannot encrypt, offers it, or
// requires it.
struct EncryptionCase {
    const char* what;
    QString server;            // the test server's encryption
    QString setting;           // Odbc/SqlServerEncryption
    QByteArray configuration;  // FreeTDS's configuration file, when one is given
    bool loggedIn;
    bool loginEncrypted;
    bool statementsEncrypted;
};

TEST_F(TdsWire, EncryptionIsHadWhereOfferedAndDemandedWhereConfigured)
{
    const QList<EncryptionCase> cases = {
        // FreeTDS by default asks for encryption and does without it: the
        // password then goes only scrambled, which anyone can undo.
        {"default, server cannot", QStringLiteral("none"), QString(), {}, true, false, false},
        // By default it encrypts the login packet when the server can, and
        // nothing after it.
        {"default, server offers", QStringLiteral("offered"), QString(), {}, true, true, false},
        {"demanded, server offers", QStringLiteral("offered"), QStringLiteral("require"), {}, true, true, true},
        {"demanded, server cannot", QStringLiteral("none"), QStringLiteral("require"), {}, false, false, false},
        {"demanded in any case", QStringLiteral("none"), QStringLiteral(" Require "), {}, false, false, false},
        // FreeTDS's own file is not read for a connection that names its
        // server by address, as the program's do: its demand does not hold.
        {"demanded in FreeTDS's file only", QStringLiteral("none"), QString(),
         "[global]\n\tencryption = require\n", true, false, false},
        {"refused, server requires", QStringLiteral("required"), QStringLiteral("off"), {}, false, false, false},
    };
    for (const EncryptionCase& c : cases) {
        SCOPED_TRACE(c.what);
        TdsTestServer::Options options;
        options.encryption = c.server;
        TdsTestServer server(database, options);
        ASSERT_TRUE(server.started());
        settings.setValue(PlatformSettings::Application, PlatformSettings::OdbcSection,
                          PlatformSettings::SqlServerEncryptionKey, c.setting);
        if (c.configuration.isEmpty())
            qunsetenv("FREETDSCONF");
        else
            freeTdsConfiguration(c.configuration);
        bool opened = false;
        try {
            auto conn = open(server, QStringLiteral("Records"), QStringLiteral("sa"), QStringLiteral("Secr3t;pw"));
            conn->openRecordSet(QStringLiteral("Select Count(*) From FinancialYear")).close();
            opened = true;
        } catch (const RunTimeError& e) {
            EXPECT_FALSE(e.description().contains(QStringLiteral("Secr3t"))) << e.description().toStdString();
            if (OdbcConnectionString::encryptionDemanded(c.setting)) {
                EXPECT_TRUE(e.description().contains(QStringLiteral("Encryption is demanded")))
                    << e.description().toStdString();
                EXPECT_TRUE(e.description().contains(QStringLiteral("the password was not sent")))
                    << e.description().toStdString();
            }
        }
        EXPECT_EQ(opened, c.loggedIn);
        const QList<TdsTestServer::Event> logins = server.events(QStringLiteral("login"));
        ASSERT_EQ(logins.size(), c.loggedIn ? 1 : 0) << server.errors().toStdString();
        if (!c.loggedIn)
            continue;
        EXPECT_EQ(logins[0].fields.value(QStringLiteral("password")).toString(), QStringLiteral("Secr3t;pw"));
        EXPECT_EQ(logins[0].fields.value(QStringLiteral("encrypted")).toBool(), c.loginEncrypted);
        const QList<TdsTestServer::Event> batches = server.events(QStringLiteral("batch"));
        ASSERT_FALSE(batches.isEmpty());
        EXPECT_EQ(batches.last().fields.value(QStringLiteral("encrypted")).toBool(), c.statementsEncrypted);
    }
}

TEST_F(TdsWire, AnEncryptionSettingNoDriverKnowsIsRefusedBeforeConnecting)
{
    TdsTestServer server(database);
    ASSERT_TRUE(server.started());
    settings.setValue(PlatformSettings::Application, PlatformSettings::OdbcSection,
                      PlatformSettings::SqlServerEncryptionKey, QStringLiteral("yes"));
    try {
        open(server, QStringLiteral("Records"), QStringLiteral("sa"), QStringLiteral("pw"));
        ADD_FAILURE() << "a setting no driver reads was passed on";
    } catch (const RunTimeError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("off, request or require"))) << e.description().toStdString();
    }
    EXPECT_TRUE(server.events().isEmpty());
}

} // namespace
} // namespace fyear
