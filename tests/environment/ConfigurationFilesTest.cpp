/*
 * Tests InstallationService's reading and writing of small text configuration files over fake
 * services. The fakes stand in for the file system, for the dialogs (recording every message) and
 * for the program, whose busy-pointer changes they log. readTextLine returns a line by index, a
 * NoText marker past the end, or no value after showing a message for a missing file. readType
 * loads the installation type from the first line of DBType.dll. writeTextFile replaces a file's
 * content with one line, shows failures and puts the pointer back.
 */
#include "environment/InstallationService.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/RunTimeError.h"
#include "support/Fakes.h"
#include "support/QStringPrinter.h"
#include "views/MessageBoxes.h"

#include <gtest/gtest.h>

#include <new>
#include <optional>

namespace fyear {
namespace {

// Members are built in the order they are declared, so fakes must come first: boxes and service
// are built over it. Tests then read back through fakes what the service did.
class ConfigurationFiles : public ::testing::Test {
protected:
    test::FakeServices fakes;
    MessageBoxes boxes{fakes.dialogs, fakes.regional};
    InstallationService service{fakes.services(), boxes};
};

struct LineCase {
    const char* name;
    QString content;
    int index;
    QString expected;
};

class ReadTextLineLines : public ConfigurationFiles, public ::testing::WithParamInterface<LineCase> {};

// Each case must give its line without showing any message.
TEST_P(ReadTextLineLines, ReturnsTheLineUntrimmedOrNoText)
{
    const LineCase& c = GetParam();
    fakes.files.addFile(QStringLiteral("C:\\Prog\\Layouts\\x.txt"), c.content);
    EXPECT_EQ(service.readTextLine(QStringLiteral("C:\\Prog\\Layouts\\x.txt"), c.index),
              std::optional<QString>(c.expected));
    EXPECT_TRUE(fakes.dialogs.shown.isEmpty());
}

// Lines split at CRLF or at a lone CR. An index past the last line gives NoText, for example index
// 2 of A and B. A last line without a line end still counts. An empty first line reads as an empty
// string, and spaces around a line are kept. Index -1 gives an empty string, not NoText.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadTextLineLines,
    ::testing::Values(
        LineCase{"FirstOfTwo", QStringLiteral("A\r\nB\r\n"), 0, QStringLiteral("A")},
        LineCase{"SecondOfTwo", QStringLiteral("A\r\nB\r\n"), 1, QStringLiteral("B")},
        LineCase{"PastTheEnd", QStringLiteral("A\r\nB\r\n"), 2, QStringLiteral("NoText")},
        LineCase{"IndexOneOfOneLine", QStringLiteral("A\r\n"), 1, QStringLiteral("NoText")},
        LineCase{"NoFinalLineEnd", QStringLiteral("A\r\nLast"), 1, QStringLiteral("Last")},
        LineCase{"EmptyFirstLine", QStringLiteral("\r\nB"), 0, QString()},
        LineCase{"EmptyFile", QString(), 0, QStringLiteral("NoText")},
        LineCase{"SpacesKept", QStringLiteral("  C:\\Mivra  \r\n"), 0, QStringLiteral("  C:\\Mivra  ")},
        LineCase{"CarriageReturnOnly", QStringLiteral("A\rB"), 1, QStringLiteral("B")},
        LineCase{"NegativeIndexReadsNothing", QStringLiteral("A\r\n"), -1, QString()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigurationFiles, ReadTextLineOfAMissingFileSaysSoAndGivesNoLine)
{
    // No line at all, which tells the caller that the message was shown.
    EXPECT_EQ(service.readTextLine(QStringLiteral("C:\\Prog\\Layouts\\Gone.txt"), 0), std::nullopt);
    // Exactly one message is shown: a critical one captioned Information..., with the path as
    // shown to the user.
    ASSERT_EQ(fakes.dialogs.shown.size(), 1);
    EXPECT_EQ(fakes.dialogs.shown[0].text,
              QStringLiteral("File not Found. ") + paths::shownPath(QStringLiteral("C:\\Prog\\Layouts\\Gone.txt")));
    EXPECT_EQ(fakes.dialogs.shown[0].style, MsgStyle::Critical);
    EXPECT_EQ(fakes.dialogs.shown[0].caption, QStringLiteral("Information..."));
}

TEST_F(ConfigurationFiles, ReadTextLinePassesOnAFileThatCannotBeRead)
{
    // A read failure is passed on as a RunTimeError with its own error number, and no message is
    // shown.
    fakes.files.addFile(QStringLiteral("C:\\Prog\\x.txt"), QStringLiteral("A"));
    fakes.files.failRead = ErrorNumber::PermissionDenied;
    try {
        (void)service.readTextLine(QStringLiteral("C:\\Prog\\x.txt"), 0);
        FAIL() << "no error";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::PermissionDenied);
    }
    EXPECT_TRUE(fakes.dialogs.shown.isEmpty());
}

struct TypeCase {
    const char* name;
    QString content;
    QString expected;
};

class LoadDBTypeValues : public ConfigurationFiles, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(LoadDBTypeValues, SetsDBTypeFromTheFirstLineTrimmed)
{
    // Setting a different value first shows that readType really overwrote it.
    service.installation().setType(QStringLiteral("before"));
    fakes.files.addFile(QStringLiteral("C:\\Prog\\Layouts\\DBType.dll"), GetParam().content);
    EXPECT_TRUE(service.readType());
    EXPECT_EQ(service.installation().type, GetParam().expected);
}

// Only the first line is read, with the blanks around it trimmed and its case kept. An empty file
// gives NoText, and an empty first line gives an empty string.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadDBTypeValues,
    ::testing::Values(TypeCase{"Sql", QStringLiteral("SQL\r\n"), QStringLiteral("SQL")},
                      TypeCase{"Access", QStringLiteral("ACC"), QStringLiteral("ACC")},
                      TypeCase{"SpacesAround", QStringLiteral("  SQL  \r\n"), QStringLiteral("SQL")},
                      TypeCase{"LowerCaseKept", QStringLiteral("sql\r\n"), QStringLiteral("sql")},
                      TypeCase{"OnlyFirstLineRead", QStringLiteral("ACC\r\nSQL\r\n"), QStringLiteral("ACC")},
                      TypeCase{"NoLine", QString(), QStringLiteral("NoText")},
                      TypeCase{"EmptyFirstLine", QStringLiteral("\r\nSQL"), QString()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigurationFiles, LoadDBTypeWithoutTheFileLeavesDBTypeAndShowsNothing)
{
    // Without the file, readType reports false and leaves the type as it was, without any message.
    service.installation().setType(QStringLiteral("ACC"));
    EXPECT_FALSE(service.readType());
    EXPECT_EQ(service.installation().type, QStringLiteral("ACC"));
    EXPECT_TRUE(fakes.dialogs.shown.isEmpty());
}

TEST_F(ConfigurationFiles, LoadDBTypeLooksUnderTheProgramFolder)
{
    // A DBType.dll outside the folder the service looks in is not found.
    fakes.files.addFile(QStringLiteral("C:\\Other\\Layouts\\DBType.dll"), QStringLiteral("SQL"));
    EXPECT_FALSE(service.readType());
}

TEST_F(ConfigurationFiles, WriteTextFileReplacesTheContentWithTheValueAndALineEnd)
{
    const QString file = QStringLiteral("C:\\Prog\\Report\\DatabaseType.dll");
    // Both old lines are replaced by the single value and a CRLF. The busy pointer goes on once
    // and off once.
    fakes.files.addFile(file, QStringLiteral("1\r\nold second line\r\n"));
    EXPECT_TRUE(service.writeTextFile(file, QStringLiteral("2")));
    EXPECT_EQ(fakes.files.content(file), QStringLiteral("2\r\n"));
    EXPECT_EQ(fakes.program.busyChanges, (QList<bool>{true, false}));
    EXPECT_TRUE(fakes.dialogs.shown.isEmpty());
}

TEST_F(ConfigurationFiles, WriteTextFileCreatesAMissingFile)
{
    // Only the folder exists; writing must create the file in it.
    fakes.files.addFolder(QStringLiteral("C:\\Prog\\Report"));
    EXPECT_TRUE(service.writeTextFile(QStringLiteral("C:\\Prog\\Report\\DatabaseType.dll"), QStringLiteral("7")));
    EXPECT_EQ(fakes.files.content(QStringLiteral("C:\\Prog\\Report\\DatabaseType.dll")), QStringLiteral("7\r\n"));
}

TEST_F(ConfigurationFiles, WriteTextFileShowsAFailureAndGoesOn)
{
    // No Report folder: the file cannot be opened for writing.
    fakes.files.addFolder(QStringLiteral("C:\\Prog"));
    // Nothing is written, and one Exclamation message, Path not found, appears under the
    // application title. The busy pointer is also back off.
    EXPECT_FALSE(service.writeTextFile(QStringLiteral("C:\\Prog\\Report\\DatabaseType.dll"), QStringLiteral("1")));
    EXPECT_FALSE(fakes.files.hasFile(QStringLiteral("C:\\Prog\\Report\\DatabaseType.dll")));
    ASSERT_EQ(fakes.dialogs.shown.size(), 1);
    EXPECT_EQ(fakes.dialogs.shown[0].text, QStringLiteral("Path not found"));
    EXPECT_EQ(fakes.dialogs.shown[0].style, MsgStyle::Exclamation);
    EXPECT_EQ(fakes.dialogs.shown[0].caption, ApplicationTitle);
    EXPECT_FALSE(fakes.program.busy);
}

TEST_F(ConfigurationFiles, WriteTextFileShowsTheWriteErrorsOwnText)
{
    fakes.files.addFolder(QStringLiteral("C:\\Prog\\Report"));
    // The message shown is the write error's own description.
    fakes.files.failWrite = ErrorNumber::PermissionDenied;
    EXPECT_FALSE(service.writeTextFile(QStringLiteral("C:\\Prog\\Report\\DatabaseType.dll"), QStringLiteral("1")));
    ASSERT_EQ(fakes.dialogs.shown.size(), 1);
    EXPECT_TRUE(fakes.dialogs.shown[0].text.startsWith(QStringLiteral("Simulated failure")));
    EXPECT_EQ(fakes.program.busyChanges, (QList<bool>{true, false}));
}

// The hourglass is up while the file is written and back before any message.
TEST_F(ConfigurationFiles, WriteTextFileShowsTheMessageWithTheDefaultPointer)
{
    fakes.files.addFolder(QStringLiteral("C:\\Prog\\Report"));
    fakes.files.failWrite = ErrorNumber::PermissionDenied;
    QList<bool> busyWhenWriting;
    QList<bool> busyWhenShown;
    // These hooks record the busy state at the moment of writing and at the moment the message is
    // shown.
    fakes.files.onWrite = [&](const QString&) { busyWhenWriting << fakes.program.busy; };
    fakes.dialogs.onShow = [&](const test::ShownDialog&) { busyWhenShown << fakes.program.busy; };
    EXPECT_FALSE(service.writeTextFile(QStringLiteral("C:\\Prog\\Report\\DatabaseType.dll"), QStringLiteral("1")));
    EXPECT_EQ(busyWhenWriting, QList<bool>{true});
    EXPECT_EQ(busyWhenShown, QList<bool>{false});
}

// A failure that is no run-time error is not shown here, but it must not
// leave the hourglass up either.
TEST_F(ConfigurationFiles, WriteTextFileRestoresThePointerWhateverTheWriteThrows)
{
    fakes.files.addFolder(QStringLiteral("C:\\Prog\\Report"));
    // A std::bad_alloc escapes writeTextFile without any message, but the pointer must still go on
    // and then off.
    fakes.files.onWrite = [](const QString&) { throw std::bad_alloc(); };
    EXPECT_THROW((void)service.writeTextFile(QStringLiteral("C:\\Prog\\Report\\DatabaseType.dll"), QStringLiteral("1")),
                 std::bad_alloc);
    EXPECT_EQ(fakes.program.busyChanges, (QList<bool>{true, false}));
    EXPECT_TRUE(fakes.dialogs.shown.isEmpty());
}

} // namespace
} // namespace fyear
