#include "platform/qt/QtProgram.h"

#include "platform/local/SystemClock.h"
#include "support/QStringPrinter.h"

#include <QApplication>
#include <QCursor>
#include <QDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace fyear {
namespace {

TEST(QtProgram, ReportsTheGivenFolderOrTheExecutablesOwn)
{
    EXPECT_EQ(QtProgram(QStringLiteral("/opt/records")).programFolder(), QStringLiteral("/opt/records"));
    const QString own = QtProgram().programFolder();
    EXPECT_EQ(own, QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
    EXPECT_FALSE(own.endsWith(u'/'));
}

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
    QMetaObject::invokeMethod(qApp, [&] { ran = true; }, Qt::QueuedConnection);
    QtProgram(QStringLiteral("/x")).processEvents();
    EXPECT_TRUE(ran);
}

TEST(QtProgramDeathTest, EndFlushesOutputAndEndsWithTheStatus)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Fully buffered, so only a flush gets the text out before the end.
            static char buffer[BUFSIZ];
            std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
            std::fputs("written before the end", stderr);
            QtProgram(QStringLiteral("/x")).end(3);
        },
        ::testing::ExitedWithCode(3), "written before the end");
}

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
