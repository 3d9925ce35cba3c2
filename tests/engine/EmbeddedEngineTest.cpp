/*
 * Tests the embedded engine that DatabaseConnectionFactory opens for the program's two kinds of
 * connection string. A DBQ= string opens a SQLite file directly. A Provider=SQLOLEDB string names
 * a server, which the settings store's EmbeddedServersSection maps to a folder of databases with
 * logins. The fixture maps SRV to a temporary server folder, and makeAccessFile and
 * makeServerDatabase each write five financial years. The tests run the rollover's statements as
 * sent, then backup and restore statements, lock waits, timeouts and error texts. Timing tests
 * drive a ManualEngineClock: afterSleep runs after each of the engine's waits, so a test can
 * release a lock at a chosen clock reading.
 */
#include "engine/EmbeddedConnection.h"
#include "make_db/FinancialYearDatabase.h"
#include "platform/database/DatabaseConnection.h"
#include "platform/database/DatabaseConnectionFactory.h"

#include "platform/Paths.h"
#include "platform/RegionalSettings.h"
#include "platform/RunTimeError.h"
#include "platform/SettingsStore.h"
#include "platform/local/IniSettingsStore.h"
#include "support/Fakes.h"
#include "support/FinancialYearFixture.h"
#include "support/RegisteredEngines.h"
#include "support/Unwritable.h"

#include "support/QStringPrinter.h"

#include "ManualEngineClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace fyear {
namespace {

const QString AccessTail = QStringLiteral(
    ";Driver={Microsoft Access Driver (*.mdb)};DriverId=25;FIL=MS Access;MaxBufferSize=2048;MaxScanRows=8;"
    "PageTimeout=5;PWD=tvkqmzrwd;ReadOnly=0;SafeTransactions=0;Threads=3;UID=admin;UserCommitSync=Yes;");

// Ordered by SessionID, so row index i holds session i + 1 and whole row lists can be compared.
const QString ListAll = QStringLiteral("Select * From FinancialYear Order By SessionID");
// Answers "1" for an identity column and "0" for any other column. For an unknown table or column
// it answers an empty string, as IdentityColumnIsReportedAndNumbersTheNewRow checks.
const QString ColumnPropertyQuery =
    QStringLiteral("Select ColumnProperty(object_Id('FinancialYear'),'SessionID','IsIdentity')");

// The statements the rollover sends, exactly as it sends them.
const QString AccessInsert = QStringLiteral(
    "Insert into FinancialYear (SessionID,SDOFY,EDOFY,ODOFY,Tag,IsActive,CompanyCode,IsFreshCounterStart,"
    "IsDatabaseBreak)  values (6, #01/Apr/2027#, #31/Mar/2028#, #01/Apr/2027#, '/27-28',True,'C',False,False)");
const QString AccessUpdate = QStringLiteral("Update FinancialYear  Set IsActive=False Where SessionID <>6");
// Dates and flags as quoted text. The engine converts them by the column's type.
const QString SqlInsert = QStringLiteral(
    "Insert into FinancialYear (SessionID,SDOFY,EDOFY,ODOFY,Tag,IsActive,CompanyCode,IsFreshCounterStart,"
    "IsDatabaseBreak)  values (6, '01/Apr/2027', '31/Mar/2028', '01/Apr/2027', '/27-28','True','C','False','False')");
// Leaves out SessionID, so the engine must number the row. After five rows it has to give 6, or
// expectRolledOver fails on NewYearRow.
const QString SqlIdentityInsert = QStringLiteral(
    "Insert into FinancialYear (SDOFY,EDOFY,ODOFY,Tag,IsActive,CompanyCode,IsFreshCounterStart,IsDatabaseBreak)  "
    "values ('01/Apr/2027', '31/Mar/2028', '01/Apr/2027', '/27-28','True','C','False','False')");
const QString SqlUpdate = QStringLiteral("Update FinancialYear  Set IsActive='False' Where SessionID <>6");

// Dates come back in the fixture's dd/MM/yyyy regional form and flags as True/False, whichever
// dialect wrote them.
const QStringList NewYearRow = {"6", "01/04/2027", "31/03/2028", "01/04/2027", "/27-28", "True", "C", "False", "False"};

QString sqlServerString(const QString& server, const QString& database, const QString& user, const QString& password)
{
    // The rollover's form, blanks included.
    return QStringLiteral("Provider=SQLOLEDB;Server=") + server + QStringLiteral(";Database=") + database
           + QStringLiteral(" ;User Id='") + user + QStringLiteral("' ;Password='") + password + QStringLiteral("' ");
}

class EmbeddedEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        serverFolder = dir.filePath(QStringLiteral("server"));
        // Only SRV is mapped. Any other server name in a connection string has no folder.
        settings.setValue(PlatformSettings::Application, PlatformSettings::EmbeddedServersSection,
                          QStringLiteral("SRV"), serverFolder);
    }

    QString makeAccessFile(FinancialYearDatabase::SessionIdKind kind = FinancialYearDatabase::SessionIdKind::Plain)
    {
        const QString file = dir.filePath(QStringLiteral("Data.mdb"));
        FinancialYearDatabase::createFile(file, FinancialYearDatabase::generate(5, QDate(2027, 4, 1), QStringLiteral("C")),
                                          kind, true);
        return file;
    }
    void makeServerDatabase(const QString& name, FinancialYearDatabase::SessionIdKind kind)
    {
        // The login's raw password. Connection strings must carry it with the apostrophe doubled,
        // as the password field does.
        FinancialYearDatabase::createServer(serverFolder, name, QStringLiteral("sa"), QStringLiteral("p;w'd"),
                                            FinancialYearDatabase::generate(5, QDate(2027, 4, 1), QStringLiteral("C")),
                                            kind, true);
    }
    // open throws RunTimeError on failure, so a test that cannot connect ends at the call.
    std::unique_ptr<Connection> connect(const QString& connectionString)
    {
        auto conn = factory.createConnection();
        EXPECT_FALSE(conn->isOpen());
        conn->open(connectionString);
        return conn;
    }
    // Every row after a rollover to year 6: only year 6 active.
    static void expectRolledOver(Connection& conn)
    {
        // Exactly six rows. Sessions 1 to 5 keep their numbers but are now inactive (column 5 is
        // IsActive).
        const RecordSet rs = conn.openRecordSet(ListAll);
        ASSERT_EQ(rs.recordCount(), 6);
        EXPECT_EQ(rs.rows()[5], NewYearRow);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(rs.rows()[i][0], QString::number(i + 1));
            EXPECT_EQ(rs.rows()[i][5], QStringLiteral("False"));
        }
        EXPECT_EQ(rs.rows()[4][1], QStringLiteral("01/04/2026"));
        // Stored the way any SQLite tool stores dates and flags.
        const RecordSet raw = conn.openRecordSet(
            QStringLiteral("Select SDOFY || '' As S, typeof(IsActive) As T, IsActive + 0 As A, "
                           "typeof(IsDatabaseBreak) As B From FinancialYear Where SessionID = 6"));
        // The stored form is ISO date text and integer 1, even though the statements sent '#..#'
        // or quoted text.
        EXPECT_EQ(raw.rows().value(0), QStringList({"2027-04-01", "integer", "1", "integer"}));
    }

    QTemporaryDir dir;
    QString serverFolder;
    // The login's password p;w'd as a connection string carries it.
    QString password = QStringLiteral("p;w''d");
    test::MemorySettingsStore settings;
    // The regional form in which dates are read out. NewYearRow and the other expected rows depend
    // on it.
    RegionalSettings regional{QStringLiteral("dd/MM/yyyy")};
    // Uses the test's registered engines, so DBQ and SQLOLEDB strings are routed to the embedded
    // engine.
    DatabaseConnectionFactory factory{settings, regional, test::registeredEngines()};
};

// A commit returns only once its journal's removal is on the disk too (the
// folder written): a power cut after "Rolled over" never brings the rollback
// journal back to undo it. A read-only connection writes nothing at all.
TEST_F(EmbeddedEngine, AWritingConnectionPutsEveryCommitOnTheDiskJournalRemovalIncluded)
{
    const QString file = makeAccessFile();
    auto writing = connect(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};DBQ=") + file);
    // 3 is EXTRA: the journal's folder is synced after the journal goes.
    EXPECT_EQ(writing->openRecordSet(QStringLiteral("PRAGMA synchronous")).field(0), QStringLiteral("3"));
    writing->close();

    // ReadOnly=1 opens the same file for reading only. Reads work and any write throws.
    auto reading = connect(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};ReadOnly=1;DBQ=") + file);
    EXPECT_EQ(reading->openRecordSet(QStringLiteral("Select Count(*) From FinancialYear")).field(0),
              QStringLiteral("5"));
    EXPECT_THROW(reading->execute(QStringLiteral("Update FinancialYear Set CompanyCode = 'X'")), RunTimeError);
}

TEST_F(EmbeddedEngine, AccessDialectRunsTheRolloverStatementsAsSent)
{
    const QString file = makeAccessFile();
    auto conn = connect(QStringLiteral("DBQ=") + file + AccessTail);
    // A DBQ string for a SQLite file is served by the Embedded engine, not the server one.
    EXPECT_EQ(dynamic_cast<DatabaseConnection&>(*conn).engine(), DatabaseConnection::Engine::Embedded);

    RecordSet active = conn->openRecordSet(QStringLiteral("Select * From FinancialYear Where IsActive=True"));
    ASSERT_EQ(active.recordCount(), 1);
    EXPECT_EQ(active.field(QStringLiteral("SessionID")), QStringLiteral("5"));
    EXPECT_EQ(active.field(QStringLiteral("Tag")), QStringLiteral("/26-27"));

    // Insert first, then deactivate every other session, in the order the rollover sends them.
    conn->execute(AccessInsert);
    conn->execute(AccessUpdate);
    expectRolledOver(*conn);
}

TEST_F(EmbeddedEngine, SqlServerDialectRunsTheRolloverStatementsAsSentOnAPlainTable)
{
    makeServerDatabase(QStringLiteral("Records"), FinancialYearDatabase::SessionIdKind::Plain);
    auto conn = connect(sqlServerString(QStringLiteral("SRV"), QStringLiteral("Records"), QStringLiteral("sa"), password));
    // A SQLOLEDB string whose server is mapped in the settings gets the EmbeddedServer engine.
    EXPECT_EQ(dynamic_cast<DatabaseConnection&>(*conn).engine(), DatabaseConnection::Engine::EmbeddedServer);

    EXPECT_EQ(conn->openRecordSet(QStringLiteral("Select * From FinancialYear Where IsActive='True'"))
                  .field(QStringLiteral("SessionID")),
              QStringLiteral("5"));
    // A Plain SessionID is no identity, so the rollover sends the number itself.
    EXPECT_EQ(conn->openRecordSet(ColumnPropertyQuery).field(0), QStringLiteral("0"));
    conn->execute(SqlInsert);
    conn->execute(SqlUpdate);
    expectRolledOver(*conn);
}

TEST_F(EmbeddedEngine, IdentityColumnIsReportedAndNumbersTheNewRow)
{
    makeServerDatabase(QStringLiteral("Records"), FinancialYearDatabase::SessionIdKind::Identity);
    // Database and user names match without regard to case: "records" and "SA" still log in.
    auto conn = connect(sqlServerString(QStringLiteral("SRV"), QStringLiteral("records"), QStringLiteral("SA"), password));
    EXPECT_EQ(conn->openRecordSet(ColumnPropertyQuery).field(0), QStringLiteral("1"));
    conn->execute(SqlIdentityInsert);
    conn->execute(SqlUpdate);
    expectRolledOver(*conn);

    // Looks up IsIdentity for any table and column, to check the answers for unknown names.
    const auto property = [&](const QString& table, const QString& column) {
        return conn->openRecordSet(QStringLiteral("Select ColumnProperty(object_Id('%1'),'%2','IsIdentity')")
                                       .arg(table, column))
            .field(0);
    };
    EXPECT_EQ(property(QStringLiteral("FinancialYear"), QStringLiteral("Tag")), QStringLiteral("0"));
    // An unknown column or table gives an empty field, not "0".
    EXPECT_EQ(property(QStringLiteral("FinancialYear"), QStringLiteral("NoSuchColumn")), QString());
    EXPECT_EQ(property(QStringLiteral("NoSuchTable"), QStringLiteral("SessionID")), QString());
}

// A rowid alias numbers new rows too, but only AUTOINCREMENT is an identity
// column; the rollover must then send the number itself.
TEST_F(EmbeddedEngine, IntegerPrimaryKeyWithoutAutoincrementIsNoIdentity)
{
    test::FinancialYearFixture(test::FinancialYearFixture::SessionId::Key)
        .add(FinancialYearDatabase::generate(5, QDate(2027, 4, 1), QStringLiteral("C")))
        .writeServer(serverFolder, QStringLiteral("Records"), QStringLiteral("sa"), QStringLiteral("p;w'd"));
    auto conn = connect(sqlServerString(QStringLiteral("SRV"), QStringLiteral("Records"), QStringLiteral("sa"), password));
    // The schema shows SessionID as a rowid alias, yet ColumnProperty reports 0 because
    // AUTOINCREMENT is absent.
    EXPECT_TRUE(conn->openRecordSet(QStringLiteral("Select sql From sqlite_master Where name = 'FinancialYear'"))
                    .field(0)
                    .contains(QStringLiteral("SessionID INTEGER PRIMARY KEY,")));
    EXPECT_EQ(conn->openRecordSet(ColumnPropertyQuery).field(0), QStringLiteral("0"));
}

TEST_F(EmbeddedEngine, TextThatLooksLikeADateOrAFlagIsStoredAsTyped)
{
    const QString file = makeAccessFile();
    {
        auto conn = connect(QStringLiteral("DBQ=") + file + AccessTail);
        // A '#..#' literal in a date column becomes a date. Quoted text in Tag and CompanyCode
        // stays exactly as typed, even when it looks like a date or a flag.
        conn->execute(QStringLiteral(
            "Insert into FinancialYear (SessionID,SDOFY,EDOFY,ODOFY,Tag,IsActive,CompanyCode,IsFreshCounterStart,"
            "IsDatabaseBreak)  values (7, #01/Apr/2027#, #31/Mar/2028#, #01/Apr/2027#, '01/Apr/2027',True,'True',"
            "False,False)"));
        const RecordSet rs =
            conn->openRecordSet(QStringLiteral("Select Tag, CompanyCode From FinancialYear Where SessionID=7"));
        EXPECT_EQ(rs.rows().value(0), QStringList({"01/Apr/2027", "True"}));
    }
    makeServerDatabase(QStringLiteral("Records"), FinancialYearDatabase::SessionIdKind::Plain);
    auto conn = connect(sqlServerString(QStringLiteral("SRV"), QStringLiteral("Records"), QStringLiteral("sa"), password));
    // In the server dialect the conversion follows the column. SDOFY's quoted date comes back as
    // "01/04/2027", while Tag keeps its '#..#' text.
    conn->execute(QStringLiteral(
        "Insert into FinancialYear (SessionID,SDOFY,EDOFY,ODOFY,Tag,IsActive,CompanyCode,IsFreshCounterStart,"
        "IsDatabaseBreak)  values (7, '01/Apr/2027', '31/Mar/2028', '01/Apr/2027', '#01/Apr/2027#','True','False',"
        "'False','False')"));
    // Text that looks like a date in an Update, and in a Where comparison, is matched and stored
    // as typed.
    conn->execute(QStringLiteral("Update FinancialYear Set CompanyCode='31/Mar/2028' Where Tag='#01/Apr/2027#'"));
    const RecordSet rs =
        conn->openRecordSet(QStringLiteral("Select Tag, CompanyCode, SDOFY From FinancialYear Where SessionID=7"));
    EXPECT_EQ(rs.rows().value(0), QStringList({"#01/Apr/2027#", "31/Mar/2028", "01/04/2027"}));
}

TEST_F(EmbeddedEngine, DatabaseWrittenByAnotherToolReadsInTextForms)
{
    const QString file = makeAccessFile();
    auto conn = connect(QStringLiteral("DBQ=") + file + AccessTail);
    // A table whose declared types (DATETIME, YESNO, BIT, NUMERIC) come from another tool, filled
    // with values such a tool might store.
    conn->execute(QStringLiteral("Create Table Other (Id INTEGER PRIMARY KEY, Stamp DATETIME, Flag YESNO, Done BIT, "
                                 "Amount NUMERIC)"));
    conn->execute(QStringLiteral("Insert Into Other Values (1, '2024-04-01 10:30:00', 1, 0, 12.75)"));
    conn->execute(QStringLiteral("Insert Into Other Values (2, '2024-04-01T00:00:00', 0, 1, 12)"));
    conn->execute(QStringLiteral("Insert Into Other Values (3, 'not a date', 'true', NULL, NULL)"));
    const RecordSet rs = conn->openRecordSet(QStringLiteral("Select * From Other Order By Id"));
    ASSERT_EQ(rs.recordCount(), 3);
    // An ISO datetime reads back in the regional form with its time. 1 and 0 in flag columns read
    // back as True and False.
    EXPECT_EQ(rs.rows()[0], QStringList({"1", "01/04/2024 10:30:00", "True", "False", "12.75"}));
    // At midnight, a datetime reads back as the date alone.
    EXPECT_EQ(rs.rows()[1], QStringList({"2", "01/04/2024", "False", "True", "12"}));
    // Unparseable text passes through unchanged, text 'true' in a YESNO column reads as True, and
    // NULL reads as an empty string.
    EXPECT_EQ(rs.rows()[2], QStringList({"3", "not a date", "True", "", ""}));
}

TEST_F(EmbeddedEngine, BackupWritesACopyThatOpensWithTheSameRows)
{
    makeServerDatabase(QStringLiteral("Records"), FinancialYearDatabase::SessionIdKind::Identity);
    makeServerDatabase(QStringLiteral("Other"), FinancialYearDatabase::SessionIdKind::Plain);
    auto conn = connect(sqlServerString(QStringLiteral("SRV"), QStringLiteral("Records"), QStringLiteral("sa"), password));
    // 0 sets no time limit, so the backup cannot time out.
    conn->setCommandTimeout(0);
    QDir().mkpath(dir.filePath(QStringLiteral("backups")));
    // Windows separators, as the program builds the path.
    const QString target = QDir::toNativeSeparators(dir.filePath(QStringLiteral("backups"))).replace(u'/', u'\\')
                           + QStringLiteral("\\08122026203307_Records.bak");
    conn->execute(QStringLiteral("Backup Database [Records] To Disk ='") + target + u'\'');
    const QString written = dir.filePath(QStringLiteral("backups/08122026203307_Records.bak"));
    ASSERT_TRUE(QFile::exists(written));

    EmbeddedConnection copy(regional);
    copy.openFile(written);
    // The backup opens as a plain database file and holds the same rows as the live database.
    EXPECT_EQ(copy.openRecordSet(ListAll).rows(),
              conn->openRecordSet(ListAll).rows());

    // A second backup under the same name (another run in the same second,
    // here of another database): refused as a name taken, with nothing
    // written; the first backup stays whole.
    const QList<QStringList> first = copy.openRecordSet(ListAll).rows();
    copy.close();
    // The same target again, from another database and from the same one. Both are refused as
    // FileAlreadyExists, and the message quotes the target as given.
    for (const QString& database : {QStringLiteral("Other"), QStringLiteral("Records")}) {
        try {
            conn->execute(QStringLiteral("Backup Database [%1] To Disk ='").arg(database) + target + u'\'');
            ADD_FAILURE() << "a backup replaced the one before it";
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.number(), ErrorNumber::FileAlreadyExists);
            EXPECT_TRUE(e.description().contains(QStringLiteral("Cannot open backup device '") + target))
                << e.description().toStdString();
        }
    }
    EmbeddedConnection kept(regional);
    kept.openFile(written);
    EXPECT_EQ(kept.openRecordSet(ListAll).rows(), first);
    // One file only: the refused backups left no partial copies beside it.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("backups"))).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("08122026203307_Records.bak")}));
}

TEST_F(EmbeddedEngine, BackupFailuresAreDescribed)
{
    makeServerDatabase(QStringLiteral("Records"), FinancialYearDatabase::SessionIdKind::Plain);
    auto conn = connect(sqlServerString(QStringLiteral("SRV"), QStringLiteral("Records"), QStringLiteral("sa"), password));
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/x.bak"));
    try {
        // A target in a folder that does not exist fails with a message naming the path, and
        // creates nothing there.
        conn->execute(QStringLiteral("Backup Database [Records] To Disk ='") + missing + u'\'');
        FAIL() << "a missing folder must fail";
    } catch (const RunTimeError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("Cannot open backup device"))) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(missing));
    }
    EXPECT_FALSE(QFile::exists(missing));
    try {
        conn->execute(QStringLiteral("Backup Database [Nope] To Disk ='") + dir.filePath(QStringLiteral("x.bak")) + u'\'');
        FAIL() << "an unknown database must fail";
    } catch (const RunTimeError& e) {
        // An unknown database is named in quotes in the error.
        EXPECT_TRUE(e.description().contains(QStringLiteral("'Nope'"))) << e.description().toStdString();
    }
}

// A backup put back over a database of the server, from the server's own
// database "master": whole, and refused while another connection has the
// database open or when the file is no backup.
TEST_F(EmbeddedEngine, RestorePutsABackupBackAndIsRefusedWhileTheDatabaseIsInUse)
{
    makeServerDatabase(QStringLiteral("Records"), FinancialYearDatabase::SessionIdKind::Identity);
    makeServerDatabase(QStringLiteral("Other"), FinancialYearDatabase::SessionIdKind::Plain);
    // The apostrophe in the file name must be doubled inside the quoted statement, as on the next
    // lines.
    const QString backup = dir.filePath(QStringLiteral("it's Other.bak"));
    {
        auto conn = connect(sqlServerString(QStringLiteral("SRV"), QStringLiteral("Other"), QStringLiteral("sa"), password));
        // One row fewer than Records holds, so that the restore shows.
        conn->execute(QStringLiteral("Delete From FinancialYear Where SessionID=1"));
        conn->execute(QStringLiteral("Backup Database [Other] To Disk ='") + QString(backup).replace(u'\'', QStringLiteral("''"))
                      + u'\'');
    }
    const QString restore = QStringLiteral("Restore Database [Records] From Disk = '")
                            + QString(backup).replace(u'\'', QStringLiteral("''")) + QStringLiteral("' With Replace");
    // Restores run from master, so this connection does not itself hold Records open.
    auto master = connect(sqlServerString(QStringLiteral("SRV"), QStringLiteral("master"), QStringLiteral("sa"), password));

    {
        // Lowercase "records" is the same database, so this connection makes the restore fail as
        // DatabaseInUse.
        auto user = connect(sqlServerString(QStringLiteral("SRV"), QStringLiteral("records"), QStringLiteral("sa"), password));
        try {
            master->execute(restore);
            FAIL() << "a database in use must not be restored";
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.number(), ErrorNumber::DatabaseInUse);
            EXPECT_TRUE(e.description().contains(QStringLiteral("in use"))) << e.description().toStdString();
        }
        // The refused restore changed nothing: the open connection still sees all five rows.
        EXPECT_EQ(user->openRecordSet(ListAll).recordCount(), 5);
    }

    struct Refused {
        const char* name;
        QString statement;
        QString says;
    };
    QFile notes(dir.filePath(QStringLiteral("notes.bak")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a backup");
    notes.close();
    // Three refusals that do not depend on anyone using the database: a missing file, a file that
    // is not a backup, and a statement without With Replace.
    const Refused refusals[] = {
        {"missing file", QStringLiteral("Restore Database [Records] From Disk = '") + dir.filePath(QStringLiteral("none.bak"))
                             + QStringLiteral("' With Replace"),
         QStringLiteral("Cannot open backup device")},
        {"not a backup", QStringLiteral("Restore Database [Records] From Disk = '") + notes.fileName()
                             + QStringLiteral("' With Replace"),
         QStringLiteral("incorrectly formed")},
        {"without Replace", QString(restore).remove(QStringLiteral(" With Replace")), QStringLiteral("WITH REPLACE")},
    };
    for (const Refused& r : refusals) {
        SCOPED_TRACE(r.name);
        try {
            master->execute(r.statement);
            ADD_FAILURE() << "refused: " << r.name;
        } catch (const RunTimeError& e) {
            // With no other connection on Records, these refusals must not be reported as in use.
            EXPECT_NE(e.number(), ErrorNumber::DatabaseInUse);
            EXPECT_TRUE(e.description().contains(r.says)) << e.description().toStdString();
        }
    }
    auto records = connect(sqlServerString(QStringLiteral("SRV"), QStringLiteral("Records"), QStringLiteral("sa"), password));
    EXPECT_EQ(records->openRecordSet(ListAll).recordCount(), 5);
    // Closing this last connection leaves Records unused, so the next restore can go through.
    records.reset();

    // Nobody on it: the backup's rows are the database's.
    master->execute(restore);
    EmbeddedConnection copy(regional);
    // The backup file opened directly is the comparison for the restored rows.
    copy.openFile(backup);
    records = connect(sqlServerString(QStringLiteral("SRV"), QStringLiteral("Records"), QStringLiteral("sa"), password));
    EXPECT_EQ(records->openRecordSet(ListAll).rows(), copy.openRecordSet(ListAll).rows());
    // Four rows, because the backup was taken after session 1 was deleted from Other.
    EXPECT_EQ(records->openRecordSet(ListAll).recordCount(), 4);
}

// The copy keeps trying while another program writes to the database, for as
// long as the command timeout allows (0: for as long as it takes), and a copy
// that does not finish leaves an earlier backup as it was.
TEST_F(EmbeddedEngine, BackupWaitsForABusyDatabaseWithinTheCommandTimeout)
{
    makeServerDatabase(QStringLiteral("Records"), FinancialYearDatabase::SessionIdKind::Plain);
    const QString target = dir.filePath(QStringLiteral("Records.bak"));
    const QString backup = QStringLiteral("Backup Database [Records] To Disk ='") + target + u'\'';
    QFile earlier(target);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("the backup of last year");
    earlier.close();

    struct Case {
        int commandTimeout;
        qint64 writerDoneAt; // when the other program commits, by the engine's clock
        bool copied;
    };
    // Timeout 5 s is 5000 ms, and the writer holds out to 100000 ms, so the backup gives up. With
    // 0 it waits the whole 100000 ms. With 30 s it finishes once the writer leaves at 2000 ms.
    const Case cases[] = {
        {5, 100'000, false},
        // Longer than any single lock wait: only the retries get there.
        {0, 100'000, true},
        {30, 2'000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandTimeout);
        test::ManualEngineClock clock;
        // This connection's waits read the manual clock. The writer's connection uses its own
        // default clock.
        EmbeddedConnection conn(regional, QString(), clock);
        conn.openServer(serverFolder, QStringLiteral("Records"), QStringLiteral("sa"), QStringLiteral("p;w'd"));
        conn.setCommandTimeout(c.commandTimeout);

        EmbeddedConnection writer(regional);
        writer.openServer(serverFolder, QStringLiteral("Records"), QStringLiteral("sa"), QStringLiteral("p;w'd"));
        // An exclusive transaction keeps even readers out, so the backup's copy has to wait.
        writer.execute(QStringLiteral("Begin Exclusive Transaction"));
        writer.execute(QStringLiteral("Update FinancialYear Set Tag='/written' Where SessionID=1"));
        // Runs after each of the engine's sleeps. Once the clock reaches writerDoneAt, the writer
        // is closed and the lock is freed.
        clock.afterSleep = [&](qint64 now) {
            if (now >= c.writerDoneAt && writer.isOpen())
                writer.close(); // commits nothing: the update is rolled back
        };
        const qint64 before = clock.now;
        if (c.copied) {
            // A backup never replaces an earlier one.
            ASSERT_TRUE(QFile::remove(target));
            conn.execute(backup);
            // The copy could only finish after the writer was gone.
            EXPECT_GE(clock.now, c.writerDoneAt);
            EmbeddedConnection copy(regional);
            copy.openFile(target);
            EXPECT_EQ(copy.openRecordSet(ListAll).rows(),
                      conn.openRecordSet(ListAll).rows());
        } else {
            try {
                conn.execute(backup);
                FAIL() << "the database stayed busy beyond the command timeout";
            } catch (const RunTimeError& e) {
                EXPECT_EQ(e.description(), QStringLiteral("Query timeout expired"));
            }
            // Gave up exactly at the limit: 5 s is 5000 ms on the manual clock.
            EXPECT_EQ(clock.now - before, qint64(c.commandTimeout) * 1000);
            QFile kept(target);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), QByteArray("the backup of last year"));
        }
        // Success or timeout, nothing but the backup name is left in the folder.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("Records.bak")}));
    }
}

TEST_F(EmbeddedEngine, BackupIsReadableByNoMorePeopleThanTheDatabase)
{
    makeServerDatabase(QStringLiteral("Records"), FinancialYearDatabase::SessionIdKind::Plain);
    const QString source = QDir(serverFolder).filePath(QStringLiteral("Records.sqlite"));
    const QString target = dir.filePath(QStringLiteral("Records.bak"));
    // Only the read and write bits are compared. Execute and user bits are left out of the mask.
    const QFileDevice::Permissions readWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                               | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                               | QFileDevice::ReadOther | QFileDevice::WriteOther;
    const QFileDevice::Permissions cases[] = {
        QFileDevice::ReadOwner | QFileDevice::WriteOwner,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup,
        readWrite,
    };
    for (const QFileDevice::Permissions permissions : cases) {
        SCOPED_TRACE(int(permissions));
        // The backup is read from the server folder's Records.sqlite, whose bits each case sets
        // here.
        ASSERT_TRUE(QFile::setPermissions(source, permissions));
        // Removed because a backup never replaces a file.
        QFile::remove(target);
        auto conn = connect(sqlServerString(QStringLiteral("SRV"), QStringLiteral("Records"), QStringLiteral("sa"), password));
        conn->execute(QStringLiteral("Backup Database [Records] To Disk ='") + target + u'\'');
        // Owner read/write plus group read on the source gives the same bits on the backup.
        EXPECT_EQ(QFile::permissions(target) & readWrite, permissions);
    }
}

// Another program holding the database is waited for, from the moment of
// opening on, on every connection the engine makes, until it commits.
TEST_F(EmbeddedEngine, ASecondConnectionWaitsForTheFirstToCommit)
{
    makeServerDatabase(QStringLiteral("Records"), FinancialYearDatabase::SessionIdKind::Plain);
    const QString target = dir.filePath(QStringLiteral("Records.bak"));
    enum class Second { Opens, Writes, BacksUp };
    for (const Second second : {Second::Opens, Second::Writes, Second::BacksUp}) {
        SCOPED_TRACE(int(second));
        const auto connectSecond = [&] {
            return connect(sqlServerString(QStringLiteral("SRV"), QStringLiteral("Records"), QStringLiteral("sa"),
                                           password));
        };
        // Open before the first takes its lock, unless the opening must wait.
        std::unique_ptr<Connection> conn = second == Second::Opens ? nullptr : connectSecond();
        std::promise<void> holding;
        std::promise<void> committed;
        // The first program runs on a real thread with real time. It holds its lock for 300 ms and
        // then commits.
        std::thread first([&] {
            EmbeddedConnection conn(regional);
            try {
                conn.openServer(serverFolder, QStringLiteral("Records"), QStringLiteral("sa"), QStringLiteral("p;w'd"));
                // Exclusive: nobody may even read, as while a commit is written.
                conn.execute(second == Second::Writes ? QStringLiteral("Begin Immediate Transaction")
                                                      : QStringLiteral("Begin Exclusive Transaction"));
                conn.execute(QStringLiteral("Update FinancialYear Set Tag='/first' Where SessionID=1"));
                // Signals only after the update, so the main thread acts while the lock is held.
                holding.set_value();
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                conn.commit();
                committed.set_value();
            } catch (const RunTimeError& e) {
                ADD_FAILURE() << e.description().toStdString();
                holding.set_value();
                committed.set_value();
            }
        });
        // From here the main thread's call runs into the held lock.
        holding.get_future().wait();
        try {
            if (!conn)
                conn = connectSecond();
            switch (second) {
            case Second::Opens:
                // Reading the committed "/first" shows that the opening waited for the commit.
                EXPECT_EQ(conn->openRecordSet(QStringLiteral("Select Tag From FinancialYear Where SessionID=1"))
                              .field(0),
                          QStringLiteral("/first"));
                break;
            case Second::Writes:
                // "/first/second" shows that the write waited for the first commit and built on
                // it.
                conn->execute(QStringLiteral("Update FinancialYear Set Tag=Tag || '/second' Where SessionID=1"));
                EXPECT_EQ(conn->openRecordSet(QStringLiteral("Select Tag From FinancialYear Where SessionID=1"))
                              .field(0),
                          QStringLiteral("/first/second"));
                break;
            case Second::BacksUp: {
                conn->execute(QStringLiteral("Backup Database [Records] To Disk ='") + target + u'\'');
                EmbeddedConnection copy(regional);
                copy.openFile(target);
                EXPECT_EQ(copy.openRecordSet(QStringLiteral("Select Tag From FinancialYear Where SessionID=1"))
                              .field(0),
                          QStringLiteral("/first"));
                break;
            }
            }
            // Puts session 1's original tag back, so every iteration starts alike, and shows the
            // connection can still write.
            conn->execute(QStringLiteral("Update FinancialYear Set Tag='/22-23' Where SessionID=1"));
        } catch (const RunTimeError& e) {
            ADD_FAILURE() << e.description().toStdString();
        }
        // Join only after the commit, so the thread's connection is closed before the next case.
        committed.get_future().wait();
        first.join();
    }
}

// A wait for a database another program holds locked is told to the notice
// once it has lasted half a second, naming the file; it goes on being told
// between tries and ends, before the call returns, whether the lock was
// granted or the wait gave up. A shorter wait is told nothing.
TEST_F(EmbeddedEngine, ALongLockWaitIsToldToTheNoticeUntilItEnds)
{
    const QString file = makeAccessFile();
    enum class Waits { Opening, Writing };
    struct Case {
        const char* name;
        Waits waits;
        qint64 releasedAt; // by the engine's clock; never within the time limit when 0
        bool told;
    };
    // A wait reported at 500 ms: release at 100 ms tells nothing, and 2000 ms tells "started",
    // "goes on" and "ended". With 0, the 5-second limit ends the wait and it is still told in
    // full.
    const Case cases[] = {
        {"opening, released at once", Waits::Opening, 100, false},
        {"opening, released after two seconds", Waits::Opening, 2'000, true},
        {"opening, never released", Waits::Opening, 0, true},
        {"writing, released at once", Waits::Writing, 100, false},
        {"writing, released after two seconds", Waits::Writing, 2'000, true},
        {"writing, never released", Waits::Writing, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ManualEngineClock clock;
        test::FakeProgram notice;
        // The notice is a FakeProgram that records each lock-wait line in lockWaits.
        EmbeddedConnection conn(regional, QString(), clock, nullptr, &notice);
        // 5 s limits for both opening and commands, so the never-released cases end at 5000 ms on
        // the manual clock.
        conn.setConnectionTimeout(5);
        conn.setCommandTimeout(5);
        // For Writing, the file is opened before the lock is taken, so only beginTransaction has
        // to wait.
        if (c.waits == Waits::Writing)
            conn.openFile(file);

        EmbeddedConnection other(regional);
        other.openFile(file);
        other.execute(QStringLiteral("Begin Exclusive Transaction"));
        const qint64 start = clock.now;
        QStringList toldAtRelease;
        // Releases the lock once releasedAt has passed since start, recording what the notice has
        // said so far.
        clock.afterSleep = [&](qint64 now) {
            if (c.releasedAt > 0 && now - start >= c.releasedAt && other.isOpen()) {
                toldAtRelease = notice.lockWaits;
                other.close();
            }
        };
        bool failed = false;
        try {
            if (c.waits == Waits::Opening)
                conn.openFile(file);
            else
                conn.beginTransaction();
        } catch (const RunTimeError&) {
            failed = true;
        }
        // The call fails only when the lock is never released.
        EXPECT_EQ(failed, c.releasedAt == 0);
        // The file as the engine opened it; the notice shows it as the
        // platform writes paths (LockWaitNotice::waitingLine).
        const QStringList told = {QStringLiteral("started ") + paths::normalized(file),
                                  QStringLiteral("goes on"), QStringLiteral("ended")};
        EXPECT_EQ(notice.lockWaits, c.told ? told : QStringList());
        if (c.told && c.releasedAt > 0) {
            // At release the notice has said "started" and "goes on" but not yet "ended", which
            // comes before the call returns.
            EXPECT_EQ(toldAtRelease, told.mid(0, 2));
        }
        // Ends the transaction the successful beginTransaction opened.
        if (conn.isOpen() && c.waits == Waits::Writing && !failed)
            conn.rollback();
    }
}

TEST_F(EmbeddedEngine, WrongLoginsAndUnknownDatabasesAreRefusedLikeAServer)
{
    makeServerDatabase(QStringLiteral("Records"), FinancialYearDatabase::SessionIdKind::Plain);
    struct Case {
        QString database, user, password, expected;
    };
    const Case cases[] = {
        {"Records", "sa", "wrong", "Login failed for user 'sa'."},
        {"Records", "nobody", password, "Login failed for user 'nobody'."},
        // An apostrophe that is not doubled ends the quoted password early.
        {"Records", "sa", "p;w'd", "Format of the initialization string does not conform to the OLE DB rules for such strings."},
        {"Nope", "sa", password, "Cannot open database \"Nope\" requested by the login. The login failed."},
        {"../server/Records", "sa", password, "Cannot open database \"../server/Records\" requested by the login. The login failed."},
        // A settings file that ends with a line break hands the name on with it.
        {"Records\n", "sa", password, "Cannot open database \"Records\n\" requested by the login. The login failed."},
    };
    for (const Case& c : cases) {
        auto conn = factory.createConnection();
        try {
            conn->open(sqlServerString(QStringLiteral("SRV"), c.database, c.user, c.password));
            ADD_FAILURE() << "accepted " << c.user.toStdString() << " on " << c.database.toStdString();
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.description(), c.expected);
        }
        // A refused open leaves the connection closed.
        EXPECT_FALSE(conn->isOpen());
    }
    // A server name that is mapped to a folder that does not exist.
    settings.setValue(PlatformSettings::Application, PlatformSettings::EmbeddedServersSection, QStringLiteral("GONE"),
                      dir.filePath(QStringLiteral("gone")));
    EXPECT_THROW(connect(sqlServerString(QStringLiteral("GONE"), QStringLiteral("Records"), QStringLiteral("sa"), password)),
                 RunTimeError);
}

TEST_F(EmbeddedEngine, AccessStringForANonSqliteFileGoesToOdbcAndHidesThePassword)
{
    const QString file = dir.filePath(QStringLiteral("Data.mdb"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Starts with header text but is not a SQLite file, so the embedded engine does not take it.
    f.write("Standard Jet DB");
    f.close();
    auto conn = factory.createConnection();
    try {
        conn->open(QStringLiteral("DBQ=") + file + AccessTail);
        FAIL() << "there is no Access driver here";
    } catch (const RunTimeError& e) {
        EXPECT_FALSE(e.description().isEmpty());
        // Whatever the error says, it does not repeat the PWD value from AccessTail.
        EXPECT_FALSE(e.description().contains(QStringLiteral("tvkqmzrwd"))) << e.description().toStdString();
    }
    EXPECT_FALSE(conn->isOpen());
}

TEST_F(EmbeddedEngine, AccessStringForAMissingFileFailsAsAMissingFile)
{
    // Covers both a plain missing file and a path with a backslash into a folder that does not
    // exist.
    for (const QString& file : {dir.filePath(QStringLiteral("Data.mdb")),
                                dir.filePath(QStringLiteral("nowhere")) + QStringLiteral("\\Data.mdb")}) {
        auto conn = factory.createConnection();
        try {
            conn->open(QStringLiteral("DBQ=") + file + AccessTail);
            FAIL() << "opened a database that is not there";
        } catch (const RunTimeError& e) {
            // Reported as FileNotFound with the path as given, and no file is created.
            EXPECT_EQ(e.number(), ErrorNumber::FileNotFound);
            EXPECT_TRUE(e.description().contains(file)) << e.description().toStdString();
        }
        EXPECT_FALSE(conn->isOpen());
    }
}

TEST_F(EmbeddedEngine, ConnectionStateFollowsOpenAndClose)
{
    const QString file = makeAccessFile();
    auto conn = connect(QStringLiteral("DBQ=") + file + AccessTail);
    EXPECT_TRUE(conn->isOpen());
    // Opening an open connection throws. Afterwards the connection still counts as open and still
    // works.
    EXPECT_THROW(conn->open(QStringLiteral("DBQ=") + file + AccessTail), RunTimeError);
    conn->close();
    EXPECT_FALSE(conn->isOpen());
    // A closed connection refuses queries until it is opened again.
    EXPECT_THROW(conn->openRecordSet(ListAll), RunTimeError);
    conn->open(QStringLiteral("DBQ=") + file + AccessTail);
    EXPECT_EQ(conn->openRecordSet(ListAll).recordCount(), 5);
}

// A file this user may not write opens for reading; a write then says which
// file and what to do, not only the engine's "attempt to write a readonly
// database".
TEST_F(EmbeddedEngine, AWriteToAFileThatCannotBeWrittenNamesTheFileAndTheRemedy)
{
    const QString file = makeAccessFile();
    const test::Unwritable unwritable(file);
    // Some environments cannot take write permission away from the running user; the test is
    // skipped there.
    if (!unwritable.made())
        GTEST_SKIP() << "cannot make the file unwritable to this user";
    EmbeddedConnection conn(regional);
    conn.openFile(file);
    // The unwritable file still opens and reads all five rows.
    EXPECT_EQ(conn.openRecordSet(ListAll).recordCount(), 5);
    try {
        conn.execute(QStringLiteral("Update FinancialYear Set IsActive=False"));
        FAIL() << "the file cannot be written";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::PermissionDenied);
        // The message starts with the native path and the engine's own text, then adds the remedy
        // about write permission.
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("The database file ") + QDir::toNativeSeparators(file)
                                               + QStringLiteral(" cannot be written (attempt to write a readonly "
                                                                "database)")))
            << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("write permission"))) << e.description().toStdString();
    }
}

TEST_F(EmbeddedEngine, CommandTimeoutEndsALongStatement)
{
    test::ManualEngineClock clock;
    clock.tick = 10; // every reading, about every thousand steps of the statement
    EmbeddedConnection conn(regional, QString(), clock);
    conn.openFile(makeAccessFile());
    conn.setCommandTimeout(1);
    // A recursive count with no end condition never finishes, so only the timeout can stop it.
    const QString endless = QStringLiteral(
        "With Recursive n(i) As (Select 1 Union All Select i + 1 From n) Select Count(*) From n");
    const qint64 before = clock.now;
    try {
        conn.openRecordSet(endless);
        FAIL() << "the statement never ends by itself";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("Query timeout expired"));
    }
    // Ended at the first reading past its second, not before and not later.
    EXPECT_GT(clock.now - before, 1000);
    EXPECT_LE(clock.now - before, 1000 + 2 * clock.tick);
    // The connection stays usable.
    EXPECT_EQ(conn.openRecordSet(ListAll).recordCount(), 5);
}

// A failed statement must not leave its clock running: the next statement,
// including the column lookup its translation makes, gets its own full time.
TEST_F(EmbeddedEngine, AFailedStatementLeavesNoClockToCutTheNextOneShort)
{
    makeServerDatabase(QStringLiteral("Records"), FinancialYearDatabase::SessionIdKind::Plain);
    test::ManualEngineClock clock;
    EmbeddedConnection conn(regional, QString(), clock);
    conn.openServer(serverFolder, QStringLiteral("Records"), QStringLiteral("sa"), QStringLiteral("p;w'd"));
    // So many columns that looking them up takes well over 1000 steps.
    QStringList columns;
    // 600 integer columns plus one BIT column, so the Insert's column lookup takes many steps.
    for (int i = 1; i <= 600; ++i)
        columns << QStringLiteral("C%1 INT").arg(i);
    columns << QStringLiteral("Flag BIT");
    conn.execute(QStringLiteral("Create Table Wide (%1)").arg(columns.join(QStringLiteral(", "))));
    conn.setCommandTimeout(1);

    // "Frm" is a syntax error, so the statement fails and its clock must stop.
    EXPECT_THROW(conn.execute(QStringLiteral("Select * Frm FinancialYear")), RunTimeError);
    // Moves 1.3 s past the failed statement, beyond its 1 s limit. A deadline left running would
    // end the next statement at once.
    clock.now += 1300;

    conn.execute(QStringLiteral("Insert into Wide (Flag) values ('True')"));
    // 'True' is stored as integer 1 because the lookup found Flag's BIT type.
    EXPECT_EQ(conn.openRecordSet(QStringLiteral("Select typeof(Flag) || ' ' || Flag From Wide"))
                  .field(0),
              QStringLiteral("integer 1"));

    EXPECT_THROW(conn.execute(QStringLiteral("Select * Frm FinancialYear")), RunTimeError);
    clock.now += 1300;
    const QString thousands = QStringLiteral(
        "With Recursive n(i) As (Select 1 Union All Select i + 1 From n Where i < 5000) Select Count(*) From n");
    // Counting to 5000 completes within its own fresh second after the second failure.
    EXPECT_EQ(conn.openRecordSet(thousands).field(0), QStringLiteral("5000"));
}

TEST_F(EmbeddedEngine, ServerNamesWithAnInstanceAreMappedThroughTheRealSettingsStore)
{
    IniSettingsStore store(dir.filePath(QStringLiteral("config")));
    // A server name with a backslash instance part, used as the key in the real ini store.
    store.setValue(PlatformSettings::Application, PlatformSettings::EmbeddedServersSection,
                   QStringLiteral("OFFICE\\SQLEXPRESS"), serverFolder);
    makeServerDatabase(QStringLiteral("Records"), FinancialYearDatabase::SessionIdKind::Plain);
    DatabaseConnectionFactory realFactory(store, regional, test::registeredEngines());
    auto conn = realFactory.createConnection();
    // The same name in the connection string finds the folder through the real store.
    conn->open(sqlServerString(QStringLiteral("OFFICE\\SQLEXPRESS"), QStringLiteral("Records"), QStringLiteral("sa"),
                               password));
    EXPECT_EQ(dynamic_cast<DatabaseConnection&>(*conn).engine(), DatabaseConnection::Engine::EmbeddedServer);
    EXPECT_EQ(conn->openRecordSet(ListAll).recordCount(), 5);
}

TEST_F(EmbeddedEngine, StatementsWithUnboundParametersAreRefusedInsteadOfWritingNulls)
{
    const QString file = makeAccessFile();
    auto access = connect(QStringLiteral("DBQ=") + file + AccessTail);
    // A named parameter with no value throws instead of writing NULL into Tag.
    EXPECT_THROW(access->execute(QStringLiteral("Update FinancialYear Set Tag=:tag")), RunTimeError);
    makeServerDatabase(QStringLiteral("Records"), FinancialYearDatabase::SessionIdKind::Plain);
    auto server = connect(sqlServerString(QStringLiteral("SRV"), QStringLiteral("Records"), QStringLiteral("sa"), password));
    try {
        server->execute(QStringLiteral("Update FinancialYear Set Tag=@tag"));
        FAIL() << "@tag is not declared";
    } catch (const RunTimeError& e) {
        // In the server dialect, the error names the undeclared variable.
        EXPECT_EQ(e.description(), QStringLiteral("Must declare the scalar variable \"@tag\"."));
    }
    // Session 1's Tag is unchanged, so the refused Update wrote nothing.
    EXPECT_EQ(server->openRecordSet(QStringLiteral("Select Tag From FinancialYear Where SessionID=1")).field(0),
              QStringLiteral("/22-23"));
}

} // namespace
} // namespace fyear
