#include "platform/RecordSet.h"
#include "platform/RunTimeError.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <optional>

namespace fyear {
namespace {

RecordSet twoYears()
{
    return RecordSet({QStringLiteral("SessionID"), QStringLiteral("Tag")},
                     {{QStringLiteral("1"), QStringLiteral("/23-24")}, {QStringLiteral("2"), QString()}});
}

TEST(RecordSet, WalksRowsAndReadsFieldsByNameAnyCaseOrPosition)
{
    RecordSet rs = twoYears();
    EXPECT_EQ(rs.recordCount(), 2);
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field(QStringLiteral("sessionid")), QStringLiteral("1"));
    EXPECT_EQ(rs.field(1), QStringLiteral("/23-24"));
    rs.moveNext();
    EXPECT_EQ(rs.field(QStringLiteral("Tag")), QString());
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
}

// Values kept by the caller (as the active year's are) stay what they were
// while later ones are read, whether or not the caller let go of the last.
TEST(RecordSet, ValuesKeptStayWhatTheyWereAsMoreAreRead)
{
    RecordSet rs = twoYears();
    const QString id = rs.field(0);
    (void)rs.field(1);
    QString tag = rs.field(QStringLiteral("Tag"));
    // A change to a value kept is the caller's alone.
    tag[0] = u'#';
    EXPECT_EQ(rs.field(1), QStringLiteral("/23-24"));
    rs.moveNext();
    EXPECT_EQ(rs.field(0), QStringLiteral("2"));
    EXPECT_EQ(rs.field(1), QString());
    EXPECT_EQ(id, QStringLiteral("1"));
    EXPECT_EQ(tag, QStringLiteral("#23-24"));
}

TEST(RecordSet, UnknownFieldAtEndAndAfterCloseRaiseRunTimeErrors)
{
    RecordSet rs = twoYears();
    EXPECT_THROW(rs.field(QStringLiteral("Nope")), RunTimeError);
    EXPECT_THROW(rs.field(2), RunTimeError);
    rs.close();
    EXPECT_TRUE(rs.eof());
    try {
        rs.field(0);
        FAIL() << "reading a closed record set must fail";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::OperationNotAllowed);
    }
    RecordSet empty;
    EXPECT_TRUE(empty.eof());
    EXPECT_THROW(empty.moveNext(), RunTimeError);
}

// A large result read through by name, in the handlers' order and out of it,
// copied halfway (each copy then reads on alone): every field is the one
// stored, however much of the set behind has been let go.
TEST(RecordSet, ALargeSetReadsBackEveryFieldAsItIsReadThroughAndCopied)
{
    const QStringList columns{QStringLiteral("SessionID"), QStringLiteral("Tag"), QStringLiteral("CompanyCode")};
    const auto value = [](int row, int col) { return QStringLiteral("%1:%2 ").arg(row).arg(col).repeated(3); };
    TextRows rows(3);
    for (int r = 0; r < 30000; ++r) {
        rows.beginRow();
        for (int c = 0; c < 3; ++c)
            rows.add(value(r, c));
        rows.endRow();
    }
    RecordSet rs = RecordSet::fromRows(columns, std::move(rows));
    ASSERT_EQ(rs.recordCount(), 30000);
    std::optional<RecordSet> copy;
    for (int r = 0; r < 30000; ++r) {
        if (r == 15000) {
            copy = rs;
            EXPECT_EQ(copy->rows().size(), 15000);
            EXPECT_EQ(copy->rows().front(), QStringList({value(r, 0), value(r, 1), value(r, 2)}));
        }
        ASSERT_FALSE(rs.eof());
        ASSERT_EQ(rs.field(QStringLiteral("SessionID")), value(r, 0)) << r;
        ASSERT_EQ(rs.field(QStringLiteral("companycode")), value(r, 2)) << r;
        ASSERT_EQ(rs.field(QStringLiteral("Tag")), value(r, 1)) << r;
        rs.moveNext();
    }
    EXPECT_TRUE(rs.eof());
    ASSERT_TRUE(copy);
    for (int r = 15000; r < 30000; ++r) {
        ASSERT_EQ(copy->field(1), value(r, 1)) << r;
        copy->moveNext();
    }
    EXPECT_TRUE(copy->eof());
}

} // namespace
} // namespace fyear
