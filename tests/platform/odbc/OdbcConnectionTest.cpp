/*
 * Exercises OdbcConnection through DatabaseConnectionFactory and directly. A SQL Server that
 * cannot be reached must fail with the FreeTDS driver's own message, with the password masked. A
 * value FreeTDS cannot carry must be refused before any connection is made. Separate
 * OdbcConnection objects over one SQLite ODBC database must each hold their own connection and be
 * able to reopen after close. A missing driver must produce the driver manager's message
 * unchanged.
 */
#include "platform/odbc/OdbcConnection.h"

#include "make_db/FinancialYearDatabase.h"
#include "platform/RunTimeError.h"
#include "platform/database/DatabaseConnection.h"
#include "platform/database/DatabaseConnectionFactory.h"
#include "support/Fakes.h"
#include "support/HostPath.h"
#include "support/RegisteredEngines.h"

#include "support/QStringPrinter.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fyear {
namespace {

TEST(OdbcConnection, UnreachableSqlServerFailsWithTheDriversDescriptionAndNoPassword)
{
    test::MemorySettingsStore settings;
    // Choosing FreeTDS makes the failure text predictable on every platform.
    settings.setValue(PlatformSettings::Application, PlatformSettings::OdbcSection,
                      PlatformSettings::SqlServerDriverKey, QStringLiteral("FreeTDS"));
    DatabaseConnectionFactory factory(settings, RegionalSettings(), test::registeredEngines());
    auto conn = factory.createConnection();
    // With a three-second timeout the whole attempt should finish well inside the 30 seconds
    // checked after the catch.
    conn->setConnectionTimeout(3);
    QElapsedTimer clock;
    clock.start();
    try {
        // Port 1 on the local machine: nothing listens there.
        conn->open(QStringLiteral("Provider=SQLOLEDB;Server=127.0.0.1,1;Database=Records ;User Id='sa' ;"
                                  "Password='Secr;et''9' "));
        FAIL() << "nothing listens on port 1";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::DatabaseError);
        // The driver itself must have answered: a missing driver also names
        // FreeTDS, but in a message of the driver manager.
        EXPECT_TRUE(e.description().contains(QStringLiteral("[FreeTDS][SQL Server]"))) << e.description().toStdString();
        EXPECT_FALSE(e.description().contains(QStringLiteral("[Driver Manager]"))) << e.description().toStdString();
        // Even the fragment "Secr" must not appear, so no part of the masked password leaks into
        // the message.
        EXPECT_FALSE(e.description().contains(QStringLiteral("Secr"))) << e.description().toStdString();
    }
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_FALSE(conn->isOpen());
    // A failed open leaves the connection with no engine and not open.
    EXPECT_EQ(dynamic_cast<DatabaseConnection&>(*conn).engine(), DatabaseConnection::Engine::None);
}

TEST(OdbcConnection, ValueFreeTdsCannotCarryIsRefusedBeforeConnecting)
{
    test::MemorySettingsStore settings;
    settings.setValue(PlatformSettings::Application, PlatformSettings::OdbcSection,
                      PlatformSettings::SqlServerDriverKey, QStringLiteral("FreeTDS"));
    DatabaseConnectionFactory factory(settings, RegionalSettings(), test::registeredEngines());
    auto conn = factory.createConnection();
    try {
        // The "}" here must be refused before connecting, so nothing ever contacts port 1.
        conn->open(QStringLiteral("Provider=SQLOLEDB;Server=127.0.0.1,1;Database=Records;User Id='sa';Password='a}b'"));
        FAIL() << "the password would reach the server changed";
    } catch (const RunTimeError& e) {
        // The message quotes the offending character but not the password.
        EXPECT_TRUE(e.description().contains(QStringLiteral("\"}\""))) << e.description().toStdString();
        EXPECT_FALSE(e.description().contains(QStringLiteral("a}b")));
    }
    EXPECT_FALSE(conn->isOpen());
}

TEST(OdbcConnection, EachObjectHasItsOwnConnectionAndOpensAgainAfterClose)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Data.mdb"));
    FinancialYearDatabase::createFile(file, FinancialYearDatabase::generate(2, QDate(2027, 4, 1), QStringLiteral("C")),
                                      FinancialYearDatabase::SessionIdKind::Plain);
    // An ODBC text for the SQLite3 driver pointing at the file just created; hostPath converts the
    // file path for that driver.
    const QString odbc = QStringLiteral("DRIVER={SQLite3};Database=") + test::hostPath(file);
    const QString count = QStringLiteral("SELECT COUNT(*) FROM FinancialYear");
    OdbcConnection first{RegionalSettings(), QString()};
    OdbcConnection second{RegionalSettings(), QString()};
    first.openOdbc(odbc);
    second.openOdbc(odbc);
    first.execute(QStringLiteral("DELETE FROM FinancialYear WHERE SessionID = 1"));
    // Once first has deleted the row and closed, second must see exactly one row left, which shows
    // that the delete was committed and not held by first.
    first.close();
    EXPECT_EQ(second.openRecordSet(count).field(0), QStringLiteral("1"));
    // The same object opens again after close.
    first.openOdbc(odbc);
    EXPECT_EQ(first.openRecordSet(count).field(0), QStringLiteral("1"));
    for (int i = 0; i < 3; ++i) {
        // Each pass builds and destroys a connection, checking that repeated setup and teardown
        // keeps working.
        OdbcConnection shortLived{RegionalSettings(), QString()};
        shortLived.openOdbc(odbc);
        EXPECT_EQ(shortLived.openRecordSet(count).recordCount(), 1);
    }
    // A statement that returns rows is still run to its end by execute.
    EXPECT_NO_THROW(first.execute(QStringLiteral("SELECT * FROM FinancialYear")));
    // An unregistered driver is the driver manager's own complaint, passed on
    // as it stands.
    OdbcConnection missing{RegionalSettings(), QString()};
    try {
        // The second argument lists the secrets to mask in any error message.
        missing.openOdbc(QStringLiteral("DRIVER={No Such Driver};Database=x;PWD=hidden1"), {QStringLiteral("hidden1")});
        FAIL() << "no such driver";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::DatabaseError);
        // The description is exactly the unixODBC driver manager's text, passed on without change.
        EXPECT_EQ(e.description(), QStringLiteral("[unixODBC][Driver Manager]Can't open lib 'No Such Driver' : file not found"));
        EXPECT_FALSE(e.description().contains(QStringLiteral("hidden1")));
    }
}

} // namespace
} // namespace fyear
