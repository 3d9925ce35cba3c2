// The database maker's options for large tables and large databases.
#include "make_db/DatabasePadding.h"
#include "engine/EmbeddedConnection.h"
#include "make_db/FinancialYearDatabase.h"
#include "make_db/MakeDbCommandLine.h"

#include "platform/RunTimeError.h"
#include "support/QStringPrinter.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fyear {
namespace {

// Puts the program name in front of the options, so that each test lists only the options and the
// parser still sees a full command line.
MakeDbCommandLine parse(QStringList arguments)
{
    arguments.prepend(QStringLiteral("fyear_make_db"));
    return MakeDbCommandLine::parse(arguments);
}

TEST(MakeLargeDatabase, YearsForManyCompaniesWithOneActiveYear)
{
    // With 4 companies of 3 years, 12 rows are made. Row i belongs to company X(i/3+1) and starts
    // its year in 2024 + i%3. For example, i = 4 gives X2 starting on 2025-04-01. Session ids run
    // from 1 to 12 across the companies, and only the last row, i = 11, is active.
    const MakeDbCommandLine command = parse(
        {"--file", "a.mdb", "--years", "3", "--next-start", "2027-04-01", "--company", "X", "--companies", "4"});
    ASSERT_EQ(command.outcome, MakeDbCommandLine::Outcome::Create) << command.error.toStdString();
    ASSERT_EQ(command.rows.size(), 12);
    for (int i = 0; i < 12; ++i) {
        const FinancialYearRow& row = command.rows[i];
        EXPECT_EQ(row.sessionId, i + 1);
        EXPECT_EQ(row.companyCode, QStringLiteral("X%1").arg(i / 3 + 1)) << i;
        EXPECT_EQ(row.sdofy, QDate(2024 + i % 3, 4, 1)) << i;
        EXPECT_EQ(row.isActive, i == 11) << i;
    }
    // With neither --company nor --companies, the company code is C with no number added.
    EXPECT_EQ(parse({"--file", "a.mdb", "--years", "3", "--next-start", "2027-04-01"}).rows.last().companyCode,
              QStringLiteral("C"));

    struct Refused {
        QStringList arguments;
        const char* error;
    };
    // Each refused command must give the Refused outcome and exactly this error text.
    for (const Refused& c : {Refused{{"--file", "a.mdb", "--companies", "2"}, "--companies needs --years."},
                             Refused{{"--file", "a.mdb", "--years", "2", "--next-start", "2027-04-01", "--companies",
                                      "0"},
                                     "--companies needs a positive number."},
                             Refused{{"--file", "a.mdb", "--pad-mib", "lots"}, "--pad-mib needs a number of MiB."}}) {
        const MakeDbCommandLine refused = parse(c.arguments);
        EXPECT_EQ(refused.outcome, MakeDbCommandLine::Outcome::Refused) << c.error;
        EXPECT_EQ(refused.error, QString::fromLatin1(c.error));
    }
    // A numeric --pad-mib is kept as padMebibytes.
    EXPECT_EQ(parse({"--file", "a.mdb", "--pad-mib", "1024"}).padMebibytes, 1024);
}

TEST(MakeLargeDatabase, PaddingMakesTheFileLargeAndLeavesTheTable)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Data.mdb"));
    // Two plain years give the table a known row count to check once the file is padded.
    FinancialYearDatabase::createFile(file, FinancialYearDatabase::generate(2, QDate(2027, 4, 1), QStringLiteral("C")),
                                      FinancialYearDatabase::SessionIdKind::Plain);
    // Padding by 3 MiB must leave the file at least 3 × 1048576 bytes long.
    padDatabase(file, 3);
    EXPECT_GE(QFileInfo(file).size(), 3 * 1048576);
    EmbeddedConnection connection{RegionalSettings()};
    connection.openFile(file);
    // The padding must not add or drop any FinancialYear rows.
    EXPECT_EQ(connection.openRecordSet(QStringLiteral("Select Count(*) From FinancialYear"))
                  .field(0),
              QStringLiteral("2"));
    // A file in a folder that does not exist cannot be padded, and the failure comes as a
    // RunTimeError.
    EXPECT_THROW(padDatabase(dir.filePath(QStringLiteral("missing/Data.mdb")), 1), RunTimeError);
}

} // namespace
} // namespace fyear
