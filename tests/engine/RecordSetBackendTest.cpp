// The same record-set cases against the embedded engine and against the ODBC
// backend (unixODBC with the SQLite3 ODBC driver), so that the two cannot
// drift apart in the text forms the program reads.

#include "engine/EmbeddedConnection.h"
#include "make_db/FinancialYearDatabase.h"
#include "platform/Connection.h"
#include "platform/RegionalSettings.h"
#include "platform/RunTimeError.h"
#include "platform/odbc/OdbcConnection.h"

#include "support/HostPath.h"
#include "support/QStringPrinter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace fyear {
namespace {

// One backend under test. The name becomes the test-name suffix, and open opens the given file
// under the given regional settings and hands it back as the common Connection interface.
struct Backend {
    const char* name;
    std::function<std::unique_ptr<Connection>(const QString& file, const RegionalSettings& regional)> open;
};

const Backend Embedded{"Embedded", [](const QString& file, const RegionalSettings& regional) {
                           auto c = std::make_unique<EmbeddedConnection>(regional);
                           c->openFile(file);
                           return std::unique_ptr<Connection>(std::move(c));
                       }};

// Reaches the same file through the SQLite3 ODBC driver, with the path passed through
// test::hostPath.
const Backend OdbcSqlite{"OdbcSQLite3", [](const QString& file, const RegionalSettings& regional) {
                             auto c = std::make_unique<OdbcConnection>(regional, QString());
                             c->openOdbc(QStringLiteral("DRIVER={SQLite3};Database=") + test::hostPath(file));
                             return std::unique_ptr<Connection>(std::move(c));
                         }};

// Each test gets a fresh temporary Data.mdb holding three generated years for company C. This lets
// a test delete, update or create tables without affecting any other test.
class RecordSetBackend : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test when no temporary folder could be made, before any
        // file path is built in it.
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("Data.mdb"));
        FinancialYearDatabase::createFile(file, FinancialYearDatabase::generate(3, QDate(2027, 4, 1), QStringLiteral("C")),
                                          FinancialYearDatabase::SessionIdKind::Plain);
    }
    // Defaults to default regional settings; a test can pass its own date format instead.
    std::unique_ptr<Connection> open(const RegionalSettings& regional = RegionalSettings())
    {
        return GetParam().open(file, regional);
    }

    QTemporaryDir dir;
    QString file;
};

TEST_P(RecordSetBackend, ListsTheTableInTextFormsWithAnExactCount)
{
    auto conn = open();
    ASSERT_TRUE(conn->isOpen());
    // The three generated years start on 1 April 2024, 2025 and 2026, and only the last is active.
    // Under default settings, dates read as day/month/year and yes/no values read as True or
    // False.
    RecordSet rs = conn->openRecordSet(QStringLiteral("Select * From FinancialYear Order By SessionID"));
    ASSERT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.columns(), QStringList({"SessionID", "SDOFY", "EDOFY", "ODOFY", "Tag", "IsActive", "CompanyCode",
                                         "IsFreshCounterStart", "IsDatabaseBreak"}));
    EXPECT_EQ(rs.rows()[0], QStringList({"1", "01/04/2024", "31/03/2025", "01/04/2024", "/24-25", "False", "C",
                                         "False", "False"}));
    EXPECT_EQ(rs.rows()[2], QStringList({"3", "01/04/2026", "31/03/2027", "01/04/2026", "/26-27", "True", "C",
                                         "False", "False"}));
    // A field is found by name whatever its case, and also by position.
    EXPECT_EQ(rs.field(QStringLiteral("sessionid")), QStringLiteral("1"));
    EXPECT_EQ(rs.field(0), QStringLiteral("1"));
    // Three moves pass the three rows, so the set is at its end.
    rs.moveNext();
    rs.moveNext();
    rs.moveNext();
    EXPECT_TRUE(rs.eof());

    // An empty result reports a count of 0 and is at its end straight away.
    RecordSet none = conn->openRecordSet(QStringLiteral("Select * From FinancialYear Where SessionID = 99"));
    EXPECT_EQ(none.recordCount(), 0);
    EXPECT_TRUE(none.eof());
}

TEST_P(RecordSetBackend, ReadsEveryKindOfValueInItsTextForm)
{
    // With MM/dd/yyyy, 2024-02-29 reads as 02/29/2024. A DATETIME at midnight shows only its date
    // (12/31/2024), while any other time is shown in full. A REAL of 3.0 reads as 3. A text that
    // looks like a date stays as written. NULL reads as an empty string in every kind of column,
    // and 1234567890123 keeps all its digits.
    auto conn = open(RegionalSettings(QStringLiteral("MM/dd/yyyy")));
    conn->execute(QStringLiteral("CREATE TABLE Kinds (Id BIGINT, D DATE, DT DATETIME, B BIT, F BOOLEAN, "
                                 "R REAL, T TEXT)"));
    conn->execute(QStringLiteral("INSERT INTO Kinds VALUES (1, '2024-02-29', '2024-04-01 10:30:05', 1, 0, 2.5, "
                                 "'01/Apr/2027')"));
    conn->execute(QStringLiteral("INSERT INTO Kinds VALUES (2, NULL, '2024-12-31 00:00:00', 0, 1, 3.0, '')"));
    conn->execute(QStringLiteral("INSERT INTO Kinds VALUES (1234567890123, '2025-01-01', NULL, NULL, NULL, NULL, "
                                 "NULL)"));
    RecordSet rs = conn->openRecordSet(QStringLiteral("SELECT * FROM Kinds ORDER BY Id"));
    ASSERT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.rows()[0], QStringList({"1", "02/29/2024", "04/01/2024 10:30:05", "True", "False", "2.5", "01/Apr/2027"}));
    EXPECT_EQ(rs.rows()[1], QStringList({"2", "", "12/31/2024", "False", "True", "3", ""}));
    EXPECT_EQ(rs.rows()[2], QStringList({"1234567890123", "01/01/2025", "", "", "", "", ""}));
}

// Yes/no values as other programs store them: Access's True is -1. (Words
// stored in a yes/no column never reach the rule through this ODBC driver,
// which cannot convert them to a bit; see ValueTextTest.)
TEST_P(RecordSetBackend, ReadsEveryStoredFlagByOneRule)
{
    auto conn = open();
    conn->execute(QStringLiteral("CREATE TABLE Flags (Id INTEGER, F BOOLEAN, B BIT)"));
    // The values -1, 1 and 2 all read as True, 0 reads as False, and NULL reads as an empty
    // string, the same in BOOLEAN and BIT columns.
    conn->execute(QStringLiteral("INSERT INTO Flags VALUES (1, -1, -1), (2, 1, 2), (3, 0, 0), (4, NULL, NULL)"));
    RecordSet rs = conn->openRecordSet(QStringLiteral("SELECT F, B FROM Flags ORDER BY Id"));
    EXPECT_EQ(rs.rows(), QList<QStringList>({{"True", "True"}, {"True", "True"}, {"False", "False"}, {"", ""}}));
}

TEST_P(RecordSetBackend, TransactionsCommitAndRollBack)
{
    auto conn = open();
    const QString count = QStringLiteral("SELECT COUNT(*) AS N FROM FinancialYear");
    // The rollback must bring back all 3 rows, while the committed single delete leaves 2.
    conn->beginTransaction();
    conn->execute(QStringLiteral("DELETE FROM FinancialYear"));
    conn->rollback();
    EXPECT_EQ(conn->openRecordSet(count).field(0), QStringLiteral("3"));
    conn->beginTransaction();
    conn->execute(QStringLiteral("DELETE FROM FinancialYear WHERE SessionID = 1"));
    conn->commit();
    EXPECT_EQ(conn->openRecordSet(count).field(0), QStringLiteral("2"));
}

TEST_P(RecordSetBackend, FailuresCarryTheEnginesDescriptionAndClosedConnectionsRefuse)
{
    auto conn = open();
    // An unknown table fails as a DatabaseError whose description carries the engine's own "no
    // such table" text.
    try {
        conn->openRecordSet(QStringLiteral("SELECT * FROM NoSuchTable"));
        FAIL() << "an unknown table must fail";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::DatabaseError);
        EXPECT_TRUE(e.description().contains(QStringLiteral("no such table"), Qt::CaseInsensitive))
            << e.description().toStdString();
    }
    EXPECT_THROW(conn->execute(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)")), RunTimeError);
    // Once closed, the connection reports itself closed, and execute fails with
    // OperationNotAllowed instead of reaching the file.
    conn->close();
    EXPECT_FALSE(conn->isOpen());
    try {
        conn->execute(QStringLiteral("DELETE FROM FinancialYear"));
        FAIL() << "a closed connection must refuse";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::OperationNotAllowed);
    }
    // Closing did not touch the rows.
    auto again = open();
    EXPECT_EQ(again->openRecordSet(QStringLiteral("SELECT * FROM FinancialYear")).recordCount(), 3);
}

TEST_P(RecordSetBackend, CommandTimeoutsDoNotDisturbOrdinaryStatements)
{
    auto conn = open();
    // A timeout of 0 and one of 5 seconds must both leave an ordinary update and its read-back
    // working.
    for (int seconds : {0, 5}) {
        conn->setCommandTimeout(seconds);
        conn->execute(QStringLiteral("UPDATE FinancialYear SET Tag = 'x' WHERE SessionID = 1"));
        EXPECT_EQ(conn->openRecordSet(QStringLiteral("SELECT Tag FROM FinancialYear WHERE SessionID = 1"))
                      .field(QStringLiteral("Tag")),
                  QStringLiteral("x"));
    }
}

// Runs every test once per backend, naming each run by Backend::name.
INSTANTIATE_TEST_SUITE_P(Backends, RecordSetBackend, ::testing::Values(Embedded, OdbcSqlite),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fyear
