/*
 * Checks how the engine reads a yes/no column whose values were written by other tools, running
 * each test once against an Access file and once against an embedded server. SetUp writes one
 * FinancialYear row per Stored entry with IsActive set to its raw value, stores the table as a
 * file or server folder depending on the parameter, and then opens a connection through the
 * factory. flag spells a flag word in the current dialect, and sessions runs a Where clause and
 * returns the matching session ids in order. shownAs derives the expected ids from Stored, so no
 * test writes its row lists out by hand.
 */
#include "make_db/FinancialYearDatabase.h"
#include "platform/RegionalSettings.h"
#include "platform/SettingsStore.h"
#include "platform/database/DatabaseConnectionFactory.h"
#include "support/Fakes.h"
#include "support/FinancialYearFixture.h"
#include "support/RegisteredEngines.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fyear {
namespace {

// A yes/no column written by other tools may hold Access's True (-1), any
// other number, or the words themselves. The engine shows each as True or
// False; a comparison with a flag, in either dialect, must find exactly the
// rows shown so.

using StoredValue = test::FinancialYearFixture::Value;

struct StoredFlag {
    qint64 sessionId;
    StoredValue stored; // as another tool would store it
    const char* shown;  // what the grid shows
};

// Session ids run from 1 to 11 in table order, so row i of a query ordered by SessionID lines up
// with Stored[i]. A null is expected to show as empty and "no" as itself, neither as a flag.
const StoredFlag Stored[] = {
    {1, StoredValue::number(1), "True"},
    {2, StoredValue::number(-1), "True"},
    {3, StoredValue::number(2), "True"},
    {4, StoredValue::real(0.5), "True"},
    {5, StoredValue::text(QStringLiteral("True")), "True"},
    {6, StoredValue::text(QStringLiteral("tRUE")), "True"},
    {7, StoredValue::number(0), "False"},
    {8, StoredValue::text(QStringLiteral("False")), "False"},
    {9, StoredValue::text(QStringLiteral("FALSE")), "False"},
    {10, StoredValue::null(), ""},
    {11, StoredValue::text(QStringLiteral("no")), "no"},
};

class EmbeddedFlags : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Stored as another tool writes them, not as the engine would.
        test::FinancialYearFixture table;
        for (const StoredFlag& s : Stored) {
            FinancialYearRow row;
            row.sessionId = s.sessionId;
            // Every row gets the same date, so rows differ only in session id and flag.
            row.sdofy = row.edofy = row.odofy = QDate(2020, 4, 1);
            table.add(row).setLast(QStringLiteral("IsActive"), s.stored);
        }
        // The connection string names Server=SRV, which is the key registered here under the
        // embedded servers section, pointing at the folder the table is written to.
        if (server()) {
            const QString folder = dir.filePath(QStringLiteral("server"));
            settings.setValue(PlatformSettings::Application, PlatformSettings::EmbeddedServersSection,
                              QStringLiteral("SRV"), folder);
            table.writeServer(folder, QStringLiteral("Records"), QStringLiteral("sa"), QStringLiteral("pw"));
            connectionString = QStringLiteral("Provider=SQLOLEDB;Server=SRV;Database=Records;User Id='sa';Password='pw'");
        } else {
            const QString file = dir.filePath(QStringLiteral("Data.mdb"));
            table.writeFile(file);
            connectionString = QStringLiteral("DBQ=") + file + QStringLiteral(";Driver={Microsoft Access Driver (*.mdb)};");
        }
        // The connection is opened only after the table is written and, for the server,
        // registered.
        conn = factory.createConnection();
        conn->open(connectionString);
    }

    bool server() const { return GetParam(); }
    // The flag words as the dialect writes them.
    QString flag(bool value) const
    {
        const QString word = value ? QStringLiteral("True") : QStringLiteral("False");
        // The server dialect quotes the word as a string literal ('True'), while Access takes the
        // bare word True.
        return server() ? u'\'' + word + u'\'' : word;
    }
    // Column 0 is SessionID, so the ids come back in ascending session order.
    QStringList sessions(const QString& where)
    {
        const RecordSet rs = conn->openRecordSet(
            QStringLiteral("Select * From FinancialYear Where ") + where + QStringLiteral(" Order By SessionID"));
        QStringList ids;
        for (const QStringList& row : rs.rows())
            ids << row.value(0);
        return ids;
    }
    // Scans Stored in order, so the ids come out ascending, e.g. "False" gives 7, 8, 9.
    QStringList shownAs(const char* text) const
    {
        QStringList ids;
        for (const StoredFlag& s : Stored)
            if (QString::fromLatin1(s.shown) == QLatin1String(text))
                ids << QString::number(s.sessionId);
        return ids;
    }

    QTemporaryDir dir;
    test::MemorySettingsStore settings;
    DatabaseConnectionFactory factory{settings, RegionalSettings(QStringLiteral("dd/MM/yyyy")), test::registeredEngines()};
    QString connectionString;
    std::unique_ptr<Connection> conn;
};

TEST_P(EmbeddedFlags, TheGridShowsEachStoredValueAsAFlagOrAsItIs)
{
    const RecordSet rs =
        conn->openRecordSet(QStringLiteral("Select * From FinancialYear Order By SessionID"));
    // The count is checked first so that Stored[i] below is never read past its end.
    ASSERT_EQ(rs.rows().size(), std::size(Stored));
    // Column 5 is compared as the flag column, and on failure the message describes the raw stored
    // value.
    for (qsizetype i = 0; i < rs.rows().size(); ++i)
        EXPECT_EQ(rs.rows()[i].value(5), QString::fromLatin1(Stored[i].shown))
            << Stored[i].stored.describe().toStdString();
}

TEST_P(EmbeddedFlags, AComparisonFindsExactlyTheRowsShownAsThatFlag)
{
    EXPECT_EQ(sessions(QStringLiteral("IsActive=") + flag(true)), shownAs("True"));
    // The same comparison with a qualified column and spaces around the operator must match the
    // same rows.
    EXPECT_EQ(sessions(QStringLiteral("FinancialYear.IsActive = ") + flag(true)), shownAs("True"));
    EXPECT_EQ(sessions(QStringLiteral("IsActive=") + flag(false)), shownAs("False"));
    // Not True: every row not shown as True, except the null, which compares as nothing.
    QStringList notTrue = shownAs("False") + shownAs("no");
    // Sorting by number rather than as text keeps "11" after "9", matching the query's order; the
    // result is 7, 8, 9, 11, with 10 left out.
    std::sort(notTrue.begin(), notTrue.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(sessions(QStringLiteral("IsActive<>") + flag(true)), notTrue);
}

TEST_P(EmbeddedFlags, AnUpdateWritesPlainFlagsWhereItsConditionFindsThem)
{
    // Rows 1 to 6 are shown as True, so only those should be rewritten.
    conn->execute(QStringLiteral("Update FinancialYear Set IsActive=") + flag(false)
                  + QStringLiteral(" Where IsActive=") + flag(true));
    EXPECT_EQ(sessions(QStringLiteral("IsActive=") + flag(true)), QStringList());
    // typeof and the +0 test check how values are actually stored: rows 1 to 6 now hold integer 0
    // and row 7 already did, while the text "False" in rows 8 and 9 is not an integer and stays
    // out.
    const RecordSet raw = conn->openRecordSet(
        QStringLiteral("Select SessionID From FinancialYear Where typeof(IsActive) = 'integer' And IsActive + 0 = 0 "
                       "Order By SessionID"));
    QStringList zeros;
    for (const QStringList& row : raw.rows())
        zeros << row.value(0);
    EXPECT_EQ(zeros, (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
}

// The parameter false runs the Access file and true the embedded server, and each instance is
// named after its dialect.
INSTANTIATE_TEST_SUITE_P(BothDialects, EmbeddedFlags, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "EmbeddedServer" : "AccessFile");
                         });

} // namespace
} // namespace fyear
