/*
 * Checks that programPath puts the given text straight after the program directory, adding no
 * separator of its own and keeping forward and back slashes exactly as passed.
 */
#include "environment/InstallationService.h"
#include "support/Fakes.h"
#include "views/MessageBoxes.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

TEST(InstallationService, ProgramPathAppendsTheLiteralDirectly)
{
    test::FakeServices fakes;
    MessageBoxes boxes{fakes.dialogs, fakes.regional};
    InstallationService service(fakes.services(), boxes);
    EXPECT_EQ(service.programPath(QStringLiteral("\\Layouts\\DBType.dll")), QStringLiteral("C:\\Prog\\Layouts\\DBType.dll"));
    EXPECT_EQ(service.programPath(QStringLiteral("/Layouts/DBID.dll")), QStringLiteral("C:\\Prog/Layouts/DBID.dll"));
}

} // namespace
} // namespace fyear
