#include "platform/database/DatabaseConnection.h"

#include "platform/RunTimeError.h"
#include "platform/SettingsStore.h"
#include "support/Fakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fyear {
namespace {

// The connection chooses only among the engines registered with it: engines
// here are fakes that say which of them was asked for what.
class DatabaseConnectionEngines : public ::testing::Test {
protected:
    DatabaseConnectionEngines()
    {
        EXPECT_TRUE(dir.isValid());
        databaseFile = dir.filePath(QStringLiteral("Data.mdb"));
        QFile file(databaseFile);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not empty");
    }

    DatabaseEngines fakeEngines(bool embeddedFile)
    {
        DatabaseEngines engines;
        engines.isEmbeddedFile = [embeddedFile](const QString&) { return embeddedFile; };
        engines.embedded = [this](const RegionalSettings&, const QString& folder) {
            asked << QStringLiteral("embedded ") + folder;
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
        return QStringLiteral("DBQ=%1;Driver={Microsoft Access Driver (*.mdb)};").arg(QDir::toNativeSeparators(databaseFile));
    }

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
};

const QString SqlServerString =
    QStringLiteral("Provider=SQLOLEDB;Server=SRV;Database=Records;User Id='sa';Password='secret'");

TEST_F(DatabaseConnectionEngines, WithNoEngineRegisteredEveryStringThatNeedsOneIsRefused)
{
    settings.setValue(PlatformSettings::Application, PlatformSettings::EmbeddedServersSection,
                      QStringLiteral("MAPPED"), dir.path());
    const QString mapped = QString(SqlServerString).replace(QStringLiteral("SRV"), QStringLiteral("MAPPED"));
    for (const QString& text : {accessString(), SqlServerString, mapped}) {
        DatabaseConnection connection(settings, RegionalSettings(), DatabaseEngines());
        EXPECT_EQ(openError(connection, text), ErrorNumber::EngineNotRegistered) << text.toStdString();
        EXPECT_EQ(connection.state(), StateClosed);
        EXPECT_EQ(connection.engine(), DatabaseConnection::Engine::None);
    }
}

TEST_F(DatabaseConnectionEngines, AMissingAccessFileIsMissingWhateverIsRegistered)
{
    DatabaseConnection connection(settings, RegionalSettings(), DatabaseEngines());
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
        EXPECT_EQ(connection.state(), StateOpen) << c.text.toStdString();
    }
}

TEST_F(DatabaseConnectionEngines, OnlyTheEmbeddedEngineRegisteredLeavesOtherStringsRefused)
{
    DatabaseEngines engines = fakeEngines(false);
    engines.odbc = nullptr;
    engines.odbcDriverInstalled = nullptr;
    for (const QString& text : {accessString(), SqlServerString}) {
        DatabaseConnection connection(settings, RegionalSettings(), engines);
        EXPECT_EQ(openError(connection, text), ErrorNumber::EngineNotRegistered) << text.toStdString();
    }
    EXPECT_TRUE(asked.isEmpty());
}

} // namespace
} // namespace fyear
