#include "platform/MenuEntries.h"

#include "support/QStringPrinter.h"

#include <QSysInfo>

#include <gtest/gtest.h>

namespace fyear {
namespace {

// The names the packages install, read from the packaging files when the
// tests are configured (tests/platform/CMakeLists.txt): the desktop entry of
// the fyear-window package and the installer's Start-menu shortcut.
const QString DesktopEntry = QStringLiteral(FYEAR_DESKTOP_RESTORE_ENTRY);
const QString StartMenuEntry = QStringLiteral(FYEAR_START_MENU_RESTORE_ENTRY);

bool runsOnWindows()
{
    return QSysInfo::kernelType() == QLatin1String("winnt");
}

// A message that sends the operator to the restore entry names the one this
// platform's package installed, not the other platform's.
TEST(MenuEntries, RestoreIsTheEntryThisPlatformsPackageInstalls)
{
    ASSERT_FALSE(DesktopEntry.isEmpty());
    ASSERT_FALSE(StartMenuEntry.isEmpty());
    ASSERT_NE(DesktopEntry, StartMenuEntry);
    EXPECT_EQ(menu_entries::restore(), runsOnWindows() ? StartMenuEntry : DesktopEntry);
}

// A shortcut's name is a file name on Windows: none of the characters a file
// name cannot hold.
TEST(MenuEntries, StartMenuNameIsAFileName)
{
    for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
        EXPECT_FALSE(StartMenuEntry.contains(c)) << "\"" << StartMenuEntry.toStdString() << "\" holds " << c.toLatin1();
}

} // namespace
} // namespace fyear
