/*
 * Checks the console versions of the message, input, file and folder dialogs. Each fixture feeds a
 * fixed text in as standard input and captures what the dialogs write to the error stream, so both
 * the answers and the exact prompts can be compared. A dialog that needs a line and finds the
 * input at its end answers as if cancelled.
 */
#include "platform/console/ConsoleDialogs.h"

#include "platform/Program.h"

#include <QIODevice>
#include <QTextStream>

#include <gtest/gtest.h>

namespace fyear {
namespace {

// The strings are declared before the streams over them, and the streams before dialogs, so each
// exists when the next is built from it. The default empty input puts every read at end of input.
class ConsoleDialogsTest : public testing::Test {
protected:
    explicit ConsoleDialogsTest(QString input = QString()) : inputText(std::move(input)) {}

    QString inputText;
    QString errorText;
    QTextStream input{&inputText, QIODevice::ReadOnly};
    QTextStream error{&errorText, QIODevice::WriteOnly};
    ConsoleDialogs dialogs{input, error};
};

TEST_F(ConsoleDialogsTest, WritesCaptionAndTextWithItsLineBreaks)
{
    // An empty caption is written as ApplicationTitle, and "\r\n" in the text becomes "\n":
    // "One\r\nTwo" with no caption gives "<title>: One\nTwo\n".
    EXPECT_EQ(dialogs.messageBox(QStringLiteral("One\r\nTwo"), MsgStyle::Critical, QString()), MsgAnswer::Ok);
    EXPECT_EQ(dialogs.messageBox(QStringLiteral("Hello"), MsgStyle::OkOnly, QStringLiteral("Information...")),
              MsgAnswer::Ok);
    EXPECT_EQ(errorText, ApplicationTitle + QStringLiteral(": One\nTwo\nInformation...: Hello\n"));
}

TEST_F(ConsoleDialogsTest, AnswersEveryQuestionNo)
{
    // A yes/no question is answered No, and the empty input shows that no line is read for it.
    EXPECT_EQ(dialogs.messageBox(QStringLiteral("Do You Want to Exit!!!"), MsgStyle::Critical | MsgStyle::YesNo, QString()), MsgAnswer::No);
    EXPECT_EQ(errorText, ApplicationTitle + QStringLiteral(": Do You Want to Exit!!!\n"));
}

class ConsoleDialogsInput : public ConsoleDialogsTest {
protected:
    // The first line ends in "\r\n" and the second in "\n"; both endings are dropped from the
    // answers.
    ConsoleDialogsInput() : ConsoleDialogsTest(QStringLiteral("2\r\n/srv/backup/Mivra.Bak\n")) {}
};

TEST_F(ConsoleDialogsInput, PromptsReadOneLineEachAndEndOfInputIsCancel)
{
    EXPECT_EQ(dialogs.inputBox(QStringLiteral("Enter Database Type 1 or 2"), QString(), QString()),
              QStringLiteral("2"));
    const FileChoice file = dialogs.chooseFile(QStringLiteral(".Bak"));
    EXPECT_EQ(file.path, QStringLiteral("/srv/backup/Mivra.Bak"));
    // The title is the last component of the chosen path.
    EXPECT_EQ(file.title, QStringLiteral("Mivra.Bak"));
    EXPECT_EQ(dialogs.inputBox(QStringLiteral("Again"), QString(), QString()), QString());
    EXPECT_EQ(dialogs.chooseFile(QStringLiteral(".Bak")).path, QString());
    EXPECT_TRUE(errorText.startsWith(ApplicationTitle + QStringLiteral(": Enter Database Type 1 or 2\n")));
}

class ConsoleDialogsFolder : public ConsoleDialogsTest {
protected:
    ConsoleDialogsFolder() : ConsoleDialogsTest(QStringLiteral("/srv/mivra\r\n")) {}
};

TEST_F(ConsoleDialogsFolder, TheFolderDialogShowsItsCaptionAndReadsOneLine)
{
    EXPECT_EQ(dialogs.chooseFolder(QStringLiteral("Installation"), QStringLiteral("/srv")),
              QStringLiteral("/srv/mivra"));
    EXPECT_EQ(dialogs.chooseFolder(QString(), QStringLiteral("/srv")), QString());
    // The folder prompt is the caption, or the title when the caption is empty, then the starting
    // folder. The second call finds no line left and returns an empty string.
    EXPECT_EQ(errorText, QStringLiteral("Installation: /srv\n") + ApplicationTitle + QStringLiteral(": /srv\n"));
}

} // namespace
} // namespace fyear
