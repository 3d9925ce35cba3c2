/*
 * Checks QtProgram's reported folder, its busy cursor and its event pump, and SystemClock's time,
 * each against Qt's application state directly.
 */
#include "platform/qt/QtProgram.h"

#include "platform/local/SystemClock.h"
#include "support/QStringPrinter.h"

#include <QApplication>
#include <QCursor>
#include <QDir>

#include <gtest/gtest.h>


namespace fyear {
namespace {

// A given folder is reported as given; the default is the executable's folder, in native
// separators and without a trailing slash.
TEST(QtProgram, ReportsTheGivenFolderOrTheExecutablesOwn)
{
    EXPECT_EQ(QtProgram(QStringLiteral("/opt/records")).programFolder(), QStringLiteral("/opt/records"));
    const QString own = QtProgram().programFolder();
    EXPECT_EQ(own, QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
    EXPECT_FALSE(own.endsWith(u'/'));
}

// Two setBusy(true) calls and one setBusy(false) must clear the override cursor, so busy works as
// a flag and not as a counter matching Qt's override stack.
TEST(QtProgram, TheHourglassIsOnOrOffNotCounted)
{
    QtProgram program(QStringLiteral("/x"));
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    program.setBusy(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    program.setBusy(true);
    program.setBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    program.setBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtProgram, ProcessEventsRunsWhatIsPending)
{
    bool ran = false;
    // Queued, the call waits in the event queue until processEvents runs it.
    QMetaObject::invokeMethod(qApp, [&] { ran = true; }, Qt::QueuedConnection);
    QtProgram(QStringLiteral("/x")).processEvents();
    EXPECT_TRUE(ran);
}

// Readings just before and just after must bracket now, and its time spec must be local time.
TEST(SystemClock, GivesTheCurrentLocalTime)
{
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = SystemClock().now();
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    EXPECT_EQ(now.timeSpec(), Qt::LocalTime);
}

} // namespace
} // namespace fyear
