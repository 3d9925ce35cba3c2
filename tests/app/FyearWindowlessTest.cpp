// The built program, windowless, on installations in temporary folders with
// the embedded database engine.

#include "FyearInstallation.h"

namespace fyear {
namespace {

using test::FyearWindowless;
using test::Heading;
using test::RunResult;

TEST_F(FyearWindowless, VelListsTheAccessFileAndTheNextYear)
{
    createAccess(threeYears());
    const RunResult r = run({});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    ASSERT_EQ(r.out.size(), 7) << r.out.join(u'\n').toStdString();
    EXPECT_EQ(r.out[0], QStringLiteral("Location\tACC"));
    EXPECT_EQ(r.out[1], QStringLiteral("FileName\t") + program + QStringLiteral("\\Data.mdb"));
    EXPECT_EQ(r.out[2], Heading);
    EXPECT_TRUE(r.out[3].startsWith(QStringLiteral("1\t01/04/2022\t31/03/2023\t01/04/2022\t/22-23\tFalse\tMV01\t")))
        << r.out[3].toStdString();
    EXPECT_TRUE(r.out[5].startsWith(QStringLiteral("3\t01/04/2024\t31/03/2025\t01/04/2024\t/24-25\tTrue\tMV01\t")))
        << r.out[5].toStdString();
    EXPECT_EQ(r.out[6], QStringLiteral("4\t01/04/2025\t31/03/2026\t01/04/2025\t/25-26\tTrue\tMV01\t")
                            + r.out[5].section(u'\t', 7, 8) + QStringLiteral("\tnext"));
}

TEST_F(FyearWindowless, ATypeFileChoosesKa5AndShowsTheAccessFileAsItsDatabase)
{
    createAccess(threeYears());
    writeFile(QStringLiteral("/Layouts/DBType.dll"), "ACC\r\n");
    for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("--ka5")}}) {
        const RunResult r = run(arguments);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        ASSERT_EQ(r.out.size(), 7);
        EXPECT_EQ(r.out[0], QStringLiteral("Location\tACC"));
        EXPECT_EQ(r.out[1], QStringLiteral("FileName\t") + program + QStringLiteral("\\Data.mdb"));
        EXPECT_TRUE(r.out[6].startsWith(QStringLiteral("4\t01/04/2025\t"))) << r.out[6].toStdString();
        EXPECT_TRUE(r.out[6].endsWith(QStringLiteral("\tnext")));
    }
    // The connection prepared the installation's working folders.
    EXPECT_TRUE(QDir(program + QStringLiteral("/temp/All")).exists());
}

TEST_F(FyearWindowless, Ka5OnAnEmbeddedServerListsTheServersDatabase)
{
    const QString server = temp.filePath(QStringLiteral("server"));
    FinancialYearDatabase::createServer(server, QStringLiteral("Mivra"), QStringLiteral("sa"),
                                        QStringLiteral("qovnd"), threeYears(),
                                        FinancialYearDatabase::SessionIdKind::Identity, true);
    writeFile(QStringLiteral("/Layouts/DBType.dll"), "SQL\r\n");
    writeFile(QStringLiteral("/Report/DatabaseType.dll"), "1\r\n");
    IniSettingsStore settings(config);
    settings.setValue(QStringLiteral("MivraVelZelKa5-1"), QStringLiteral("ActiveData"),
                      QStringLiteral("DataBaseName"), QStringLiteral("Mivra"));
    settings.setValue(QStringLiteral("MivraVelZelKa5-1"), QStringLiteral("MivraServer"),
                      QStringLiteral("ServerName"), QStringLiteral("SRV1"));
    settings.setValue(QStringLiteral("fyear"), QStringLiteral("EmbeddedServers"), QStringLiteral("SRV1"), server);

    const RunResult r = run({});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    ASSERT_EQ(r.out.size(), 7) << r.err.toStdString();
    EXPECT_EQ(r.out[0], QStringLiteral("Location\tSRV1"));
    EXPECT_EQ(r.out[1], QStringLiteral("FileName\tMivra"));
    EXPECT_TRUE(r.out[6].startsWith(QStringLiteral("4\t01/04/2025\t31/03/2026\t01/04/2025\t/25-26\tTrue\t")))
        << r.out[6].toStdString();
    EXPECT_TRUE(r.out[6].endsWith(QStringLiteral("\tnext")));
}

TEST_F(FyearWindowless, AnEmptyTableListsOnlyTheHeadingsAndAsksForTheVendor)
{
    createAccess({});
    const RunResult r = run({QStringLiteral("--vel")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, QStringLiteral("Financial Year: Please Contact Your Vendor!!!\n"));
    ASSERT_EQ(r.out.size(), 3);
    EXPECT_EQ(r.out[2], Heading);
}

TEST_F(FyearWindowless, NoActiveRowListsTheYearsWithoutANextOne)
{
    QList<FinancialYearRow> rows = threeYears();
    rows.last().isActive = false;
    createAccess(rows);
    const RunResult r = run({});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, QStringLiteral("Financial Year: Please Contact Your Vendor!!!\n"));
    ASSERT_EQ(r.out.size(), 6);
    EXPECT_FALSE(r.out.join(u'\n').contains(QStringLiteral("next")));
}

TEST_F(FyearWindowless, SeveralActiveRowsFollowOnFromTheFirstReturned)
{
    QList<FinancialYearRow> rows = threeYears();
    rows.first().isActive = true;
    createAccess(rows);
    const RunResult r = run({});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    ASSERT_EQ(r.out.size(), 7);
    // Both year 1 and year 3 are active; the database returns year 1 first.
    EXPECT_TRUE(r.out[6].startsWith(QStringLiteral("2\t01/04/2023\t31/03/2024\t01/04/2023\t/23-24\tTrue\t")))
        << r.out[6].toStdString();
}

TEST_F(FyearWindowless, ANullOrUnreadableDateIsReportedAndTheListingStays)
{
    const QString statements[] = {
        QStringLiteral("Update FinancialYear Set SDOFY=Null Where SessionID=3"),
        QStringLiteral("Update FinancialYear Set EDOFY='the end' Where SessionID=3"),
    };
    for (const QString& statement : statements) {
        createAccess(threeYears());
        alter(statement);
        const RunResult r = run({});
        EXPECT_EQ(r.status, 2) << statement.toStdString();
        EXPECT_EQ(r.err, QStringLiteral("Financial Year: Type mismatch\n")) << statement.toStdString();
        ASSERT_EQ(r.out.size(), 6) << statement.toStdString();
        EXPECT_TRUE(r.out[5].startsWith(QStringLiteral("3\t")));
        EXPECT_FALSE(r.out.join(u'\n').contains(QStringLiteral("next")));
    }
}

TEST_F(FyearWindowless, AMissingDatabaseIsReportedThenEndsTheRun)
{
    const RunResult r = run({});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.join(u'\n').toStdString();
    // The connection's own message comes first, then the listing's failure on
    // the connection that never opened.
    const QStringList messages = r.err.split(QStringLiteral("Financial Year: "), Qt::SkipEmptyParts);
    ASSERT_EQ(messages.size(), 2) << r.err.toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Not Found software requires this file to run properly")))
        << r.err.toStdString();
    EXPECT_EQ(messages[1], QStringLiteral("Operation is not allowed when the object is closed.\n"));
}

TEST_F(FyearWindowless, Ka5WithoutTypeFileIsASilentFatalStop)
{
    createAccess(threeYears());
    const RunResult r = run({QStringLiteral("--ka5")});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, QString());
    EXPECT_TRUE(r.out.isEmpty());
}

TEST_F(FyearWindowless, AnUnknownConnectionTypeIsAFatalStop)
{
    createAccess(threeYears());
    writeFile(QStringLiteral("/Layouts/DBType.dll"), "sql\r\n");
    const RunResult r = run({});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, QStringLiteral("Financial Year: Connection Type not Found.\n"));
}

TEST_F(FyearWindowless, TheBackupRunsWithoutAWindowIntoTheFolderReadFromInput)
{
    const QString server = temp.filePath(QStringLiteral("server"));
    const QString destination = temp.filePath(QStringLiteral("dest"));
    ASSERT_TRUE(QDir().mkpath(destination));
    FinancialYearDatabase::createServer(server, QStringLiteral("Records"), QStringLiteral("sa"),
                                        QStringLiteral("qovnd"), threeYears(),
                                        FinancialYearDatabase::SessionIdKind::Identity, true);
    IniSettingsStore(config).setValue(QStringLiteral("fyear"), QStringLiteral("EmbeddedServers"),
                                      QStringLiteral("EMB"), server);
    writeFile(QStringLiteral("/Layouts/DBBackup.dll"), "sa:qovnd:EMB:Records\r\n");

    const RunResult r = run({QStringLiteral("--backup")}, (destination + QStringLiteral("/weekly.Bak\n")).toUtf8());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Information...: Backup Saved Successfuly To Disk: ") + destination))
        << r.err.toStdString();
    EXPECT_EQ(QDir(destination).entryList(QDir::Files).size(), 1);

    // Without an answer there is no destination.
    const RunResult refused = run({QStringLiteral("--backup")});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Please Select a Valid Location."))) << refused.err.toStdString();
}

TEST_F(FyearWindowless, ABadCommandLineIsRefused)
{
    const RunResult r = run({QStringLiteral("--vel"), QStringLiteral("--ka5")});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Usage:")));
}

} // namespace
} // namespace fyear
