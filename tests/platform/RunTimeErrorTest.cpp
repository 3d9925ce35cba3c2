/*
 * Checks the mapping between RunTimeError numbers and ErrorKind values in both directions. A table
 * pairs each number with its kind, and several numbers may share one kind. The table's number is
 * the one a RunTimeError built from that kind must report.
 */
#include "platform/RunTimeError.h"

#include <gtest/gtest.h>

#include <ostream>

namespace fyear {
namespace {

// One pairing: the number, and the kind errorKindOf must return for it.
struct KindCase {
    const char* name;
    int number;
    ErrorKind kind;
};

void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.name;
}

// The program decides on an error's kind; the number an operator may know it
// by goes with it both ways, so an error made by its kind is shown as it was.
class ErrorKinds : public testing::TestWithParam<KindCase> {};

// Builds one error from the number and one from the kind. Both must report the same kind, and the
// error built from the kind must keep the description it was given.
TEST_P(ErrorKinds, TheNumberAndTheKindGoTogether)
{
    const KindCase& c = GetParam();
    EXPECT_EQ(errorKindOf(c.number), c.kind);
    const RunTimeError byNumber(c.number, QStringLiteral("told"));
    EXPECT_EQ(byNumber.kind(), c.kind);
    const RunTimeError byKind(c.kind, QStringLiteral("told"));
    EXPECT_EQ(byKind.number(), c.number);
    EXPECT_EQ(byKind.kind(), c.kind);
    EXPECT_EQ(byKind.description(), QStringLiteral("told"));
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ErrorKinds,
    testing::Values(KindCase{"FileNotFound", ErrorNumber::FileNotFound, ErrorKind::NotFound},
                    KindCase{"PathNotFound", ErrorNumber::PathNotFound, ErrorKind::FolderNotFound},
                    KindCase{"FileAlreadyExists", ErrorNumber::FileAlreadyExists, ErrorKind::AlreadyExists},
                    KindCase{"DatabaseInUse", ErrorNumber::DatabaseInUse, ErrorKind::InUse},
                    KindCase{"DatabaseLocked", ErrorNumber::DatabaseLocked, ErrorKind::Locked},
                    KindCase{"PermissionDenied", ErrorNumber::PermissionDenied, ErrorKind::AccessDenied},
                    KindCase{"PathFileAccessError", ErrorNumber::PathFileAccessError, ErrorKind::Io},
                    KindCase{"DatabaseError", ErrorNumber::DatabaseError, ErrorKind::RefusedByDatabase},
                    KindCase{"EngineNotRegistered", ErrorNumber::EngineNotRegistered,
                             ErrorKind::EngineNotRegistered},
                    KindCase{"ObjectNotSet", ErrorNumber::ObjectNotSet, ErrorKind::NoConnection},
                    KindCase{"InvalidProcedureCall", ErrorNumber::InvalidProcedureCall, ErrorKind::BadValue},
                    KindCase{"ItemNotFound", ErrorNumber::ItemNotFound, ErrorKind::NotInRecordSet},
                    KindCase{"ChangedSinceListed", ErrorNumber::ChangedSinceListed, ErrorKind::ChangedSinceListed}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// Overflow, SubscriptOutOfRange and TypeMismatch all map to BadValue, yet an error made from
// BadValue reports InvalidProcedureCall, the number the table pairs with it. Likewise
// RefusedByDatabase gives DatabaseError and Io gives PathFileAccessError. A number with no kind of
// its own, such as 12345, is Other.
TEST(ErrorKinds, NumbersOfTheSameKindAreOneKind)
{
    for (const int number : {ErrorNumber::Overflow, ErrorNumber::SubscriptOutOfRange, ErrorNumber::TypeMismatch})
        EXPECT_EQ(errorKindOf(number), ErrorKind::BadValue) << number;
    for (const int number : {ErrorNumber::OperationNotAllowed, ErrorNumber::ObjectIsOpen})
        EXPECT_EQ(errorKindOf(number), ErrorKind::RefusedByDatabase) << number;
    EXPECT_EQ(errorKindOf(ErrorNumber::FileAlreadyOpen), ErrorKind::Io);
    EXPECT_EQ(errorKindOf(12345), ErrorKind::Other);
}

} // namespace
} // namespace fyear
