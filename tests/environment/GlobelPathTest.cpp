/*
 * Checks that Globel::programPath puts the given text straight after the fake program folder
 * C:\Prog. No separator is added or changed, so a leading backslash or forward slash is kept
 * exactly as given.
 */
#include "environment/Globel.h"
#include "support/Fakes.h"
#include "views/MessageBoxes.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

TEST(Globel, ProgramPathAppendsTheLiteralDirectly)
{
    test::FakeServices fakes;
    RunState state;
    MessageBoxes boxes{fakes.dialogs, fakes.regional};
    Globel globel(fakes.services(), state, boxes);
    EXPECT_EQ(globel.programPath(QStringLiteral("\\Layouts\\DBType.dll")), QStringLiteral("C:\\Prog\\Layouts\\DBType.dll"));
    EXPECT_EQ(globel.programPath(QStringLiteral("/Layouts/DBID.dll")), QStringLiteral("C:\\Prog/Layouts/DBID.dll"));
}

} // namespace
} // namespace fyear
