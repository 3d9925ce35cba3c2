// The program as the end-to-end tests start it on Windows: fyear itself
// (the same entry as fyear.exe), with the current user's part of the
// registry standing for a key of the test's own, named by
// FYEAR_TEST_USER_KEY (support/TestRegistry.h). So every test's program
// reads and writes its per-user settings where the installations' programs
// keep them, under its own HKEY_CURRENT_USER, and no two tests share them;
// on Linux XDG_CONFIG_HOME does the same for the program itself. Built beside
// fyear.exe, so that it finds the window module as fyear.exe does.
#include "app/Launcher.h"
#include "support/TestRegistry.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const QString key = qEnvironmentVariable(fyear::test::UserKeyVariable);
    if (key.isEmpty())
        return fyear::runProgram(argc, argv);
    const fyear::test::UserKeyOfThisProcess user(key);
    if (!user.failure().isEmpty()) {
        std::fprintf(stderr, "fyear_under_test: HKEY_CURRENT_USER cannot stand for %s: %s\n",
                     qPrintable(key), qPrintable(user.failure()));
        return 125;
    }
    return fyear::runProgram(argc, argv);
}
