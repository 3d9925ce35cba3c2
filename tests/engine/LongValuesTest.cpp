// Long values through the embedded engine: a text of thousands of characters
// between apostrophes is bound to the statement rather than parsed with it,
// and a whole table listed in an order is read without sorting its rows
// whole. Neither may change what is stored or read: the same value, the same
// rows in the same order, the same refusals.

#include "engine/EmbeddedConnection.h"

#include "platform/RegionalSettings.h"
#include "platform/RunTimeError.h"

#include "support/QStringPrinter.h"

#include "ManualEngineClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fyear {
namespace {

const QString Table = QStringLiteral(
    "Create Table FinancialYear (SessionID INTEGER, SDOFY DATE, Tag TEXT, IsActive BOOLEAN, CompanyCode TEXT)");

class LongValues : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A connection in the dialect asked for, on an empty FinancialYear.
    std::unique_ptr<EmbeddedConnection> open(bool server)
    {
        const QString file = dir.filePath(server ? QStringLiteral("server.sqlite") : QStringLiteral("Data.mdb"));
        QFile::remove(file);
        {
            EmbeddedConnection maker(regional);
            QFile(file).open(QIODevice::WriteOnly);
            maker.openFile(file);
            maker.execute(Table);
        }
        if (server)
            return serverConnection(file);
        auto conn = std::make_unique<EmbeddedConnection>(regional);
        conn->openFile(file);
        return conn;
    }
    // The server dialect on a file: a folder that serves it.
    std::unique_ptr<EmbeddedConnection> serverConnection(const QString& file)
    {
        const QString folder = dir.filePath(QStringLiteral("srv"));
        QDir().mkpath(folder);
        QFile::remove(folder + QStringLiteral("/Records.sqlite"));
        QFile::copy(file, folder + QStringLiteral("/Records.sqlite"));
        QFile logins(folder + QStringLiteral("/logins"));
        logins.open(QIODevice::WriteOnly);
        logins.write("sa:pw\n");
        logins.close();
        auto conn = std::make_unique<EmbeddedConnection>(regional);
        conn->openServer(folder, QStringLiteral("Records"), QStringLiteral("sa"), QStringLiteral("pw"));
        return conn;
    }

    static QString quoted(QString value) { return u'\'' + value.replace(u'\'', QStringLiteral("''")) + u'\''; }

    QTemporaryDir dir;
    RegionalSettings regional{QStringLiteral("dd/MM/yyyy")};
};

// Values just above and far above the length that is bound, holding what a
// text can hold: apostrophes (doubled in the statement), letters beyond
// Latin-1, a pair of surrogates where a piece of the encoding ends, a lone
// surrogate, line ends and tabs. Each is stored as it is when written
// short, in an insert, an update and a comparison, in both dialects.
TEST_F(LongValues, ALongTextIsStoredAndFoundExactlyAsWritten)
{
    const QString emoji = QStringLiteral("\U0001F600");
    const QString cases[] = {
        QString(1025, u'x'),
        QString(1024, u'\'') + u'a',
        QStringLiteral("O'Neil & Co ") + QString(5000, u'z') + QStringLiteral("''end'"),
        QString(65535, u'y') + emoji + QString(70000, u'\u00fc') + QStringLiteral("\u20ac\t\r\n"),
        QString(2000, u'q') + QChar(0xD800) + QStringLiteral("lone"),
        QString(3 << 20, u'm') + QStringLiteral("'") + QString(1 << 20, u'\u0416'),
    };
    for (const bool server : {false, true}) {
        for (const QString& value : cases) {
            SCOPED_TRACE(std::string(server ? "server, " : "access, ") + std::to_string(value.size()) + " characters");
            auto conn = open(server);
            conn->execute(QStringLiteral("Insert into FinancialYear (SessionID,Tag,IsActive,CompanyCode)  values (1, "
                                         "'/27-28',%1,")
                              .arg(server ? QStringLiteral("'True'") : QStringLiteral("True"))
                          + quoted(value) + u')');
            // What a short literal stores for the same text: the reference.
            const QString expected = QString::fromUtf8(value.toUtf8());
            RecordSet rs = conn->openRecordSet(QStringLiteral("Select CompanyCode From FinancialYear"));
            ASSERT_EQ(rs.recordCount(), 1);
            EXPECT_TRUE(rs.field(0) == expected);

            conn->execute(QStringLiteral("Update FinancialYear Set Tag=") + quoted(value)
                          + QStringLiteral(" Where CompanyCode=") + quoted(value));
            rs = conn->openRecordSet(QStringLiteral("Select Tag, length(CompanyCode) From FinancialYear Where Tag = ")
                                     + quoted(value));
            ASSERT_EQ(rs.recordCount(), 1);
            EXPECT_TRUE(rs.field(0) == expected);
        }
    }
}

// A long text meeting a yes/no column is refused as the server refuses it,
// in words that name the value; one meeting a date column likewise.
TEST_F(LongValues, ALongTextTheServerCannotConvertIsRefusedInItsWords)
{
    auto conn = open(true);
    const QString value = QString(2000, u'v');
    try {
        conn->execute(QStringLiteral("Insert into FinancialYear (SessionID,IsActive) values (1,") + quoted(value) + u')');
        FAIL() << "a long text is no yes/no value";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.description(),
                  QStringLiteral("Conversion failed when converting the varchar value '%1' to data type bit.").arg(value));
    }
    EXPECT_THROW(conn->execute(QStringLiteral("Update FinancialYear Set SDOFY=") + quoted(value)), RunTimeError);
    EXPECT_EQ(conn->openRecordSet(QStringLiteral("Select * From FinancialYear")).recordCount(), 0);
}

// A statement that names the parameters the long texts are bound under, or
// holds a NUL, goes to the engine as written: an unbound parameter is still
// refused, never bound to a value.
TEST_F(LongValues, ParametersOfTheStatementItselfAreStillRefused)
{
    auto conn = open(false);
    const QString value = quoted(QString(2000, u'w'));
    for (const QString& sql : {QStringLiteral("Update FinancialYear Set Tag=:fyear_bound_0, CompanyCode=") + value,
                               QStringLiteral("Update FinancialYear Set Tag=:tag, CompanyCode=") + value}) {
        SCOPED_TRACE(sql.left(60).toStdString());
        try {
            conn->execute(sql);
            FAIL() << "an unbound parameter";
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.description(), QStringLiteral("No value given for one or more required parameters."));
        }
    }
}

// The listing's query reads the rows in the order asked for, ties in the
// order they were added, whether or not they were added in that order, and
// a table with a column named rowid, or a view, is read as written.
TEST_F(LongValues, AWholeTableInAnOrderIsReadInThatOrder)
{
    struct Case {
        const char* name;
        const char* create;
        QList<int> added;    // SessionIDs in the order the rows are added
        QList<int> expected; // SessionIDs as listed
        const char* query;
    };
    const Case cases[] = {
        {"in order", nullptr, {1, 2, 3}, {1, 2, 3}, "Select * From FinancialYear Order By SessionID"},
        {"out of order", nullptr, {3, 1, 2}, {1, 2, 3}, "Select * From FinancialYear Order By SessionID"},
        {"out of order after rows in order", nullptr, {1, 2, 4, 5, 3}, {1, 2, 3, 4, 5},
         "Select * From FinancialYear Order By SessionID"},
        {"descending", nullptr, {1, 3, 2}, {3, 2, 1}, "select * from [FinancialYear] order by SessionID desc;"},
        {"a column named rowid",
         "Create Table FinancialYear (rowid INTEGER, SessionID INTEGER, Tag TEXT, IsActive BOOLEAN, CompanyCode TEXT)",
         {2, 1},
         {1, 2},
         "Select * From FinancialYear Order By SessionID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto conn = open(false);
        if (c.create) {
            conn->execute(QStringLiteral("Drop Table FinancialYear"));
            conn->execute(QString::fromUtf8(c.create));
        }
        for (const int id : c.added)
            conn->execute(QStringLiteral("Insert into FinancialYear (SessionID,Tag,CompanyCode) values (%1,'t%1',%2)")
                              .arg(id)
                              .arg(quoted(QString(id * 700, u'c'))));
        // Two rows share a SessionID: they stay in the order they were added.
        conn->execute(QStringLiteral("Insert into FinancialYear (SessionID,Tag,CompanyCode) values (2,'second','x')"));
        QList<int> ids;
        QStringList tags;
        int rows = 0;
        conn->readRecordSet(QString::fromUtf8(c.query), [&](RecordSet& batch) {
            for (; !batch.eof(); batch.moveNext()) {
                ++rows;
                const int id = batch.field(QStringLiteral("SessionID")).toInt();
                if (ids.isEmpty() || ids.last() != id)
                    ids << id;
                tags << batch.field(QStringLiteral("Tag"));
                EXPECT_EQ(batch.field(QStringLiteral("CompanyCode")).size(),
                          tags.last() == u"second" ? 1 : id * 700);
            }
        });
        EXPECT_EQ(rows, int(c.added.size()) + 1);
        EXPECT_EQ(ids, c.expected);
        EXPECT_EQ(tags.indexOf(QStringLiteral("second")), tags.indexOf(QStringLiteral("t2")) + 1);
    }
    auto conn = open(false);
    conn->execute(QStringLiteral("Insert into FinancialYear (SessionID,Tag) values (2,'b'), (1,'a')"));
    conn->execute(QStringLiteral("Create View Years As Select SessionID, Tag From FinancialYear"));
    const RecordSet view = conn->openRecordSet(QStringLiteral("Select * From Years Order By SessionID"));
    EXPECT_EQ(view.rows(), (QList<QStringList>{{"1", "a"}, {"2", "b"}}));
}

// An ordered read that runs out of time ends as any statement does, and
// leaves no transaction of its own behind: the next write transaction
// begins and commits.
TEST_F(LongValues, AnOrderedReadThatTimesOutLeavesTheConnectionFreeToWrite)
{
    open(false);
    test::ManualEngineClock clock;
    EmbeddedConnection conn(regional, QString(), clock);
    conn.openFile(dir.filePath(QStringLiteral("Data.mdb")));
    conn.setCommandTimeout(NoTimeLimit);
    conn.execute(QStringLiteral("With Recursive n(i) As (Select 1 Union All Select i + 1 From n Where i < 30000) "
                                "Insert into FinancialYear (SessionID,Tag) Select 30001 - i, 't' From n"));
    clock.tick = 10;
    conn.setCommandTimeout(1);
    try {
        conn.openRecordSet(QStringLiteral("Select * From FinancialYear Order By SessionID"));
        FAIL() << "thirty thousand rows out of order take longer than the clock allows";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("Query timeout expired"));
    }
    clock.tick = 0;
    conn.beginTransaction();
    conn.execute(QStringLiteral("Update FinancialYear Set Tag='u' Where SessionID=1"));
    conn.commit();
    EXPECT_EQ(conn.openRecordSet(QStringLiteral("Select Tag From FinancialYear Where SessionID=1")).field(0),
              QStringLiteral("u"));
}

} // namespace
} // namespace fyear
