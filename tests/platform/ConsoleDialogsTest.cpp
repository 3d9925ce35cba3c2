#include "platform/console/ConsoleDialogs.h"

#include "platform/Program.h"

#include <QIODevice>
#include <QTextStream>

#include <gtest/gtest.h>

namespace fyear {
namespace {

class ConsoleDialogsTest : public testing::Test {
protected:
    explicit ConsoleDialogsTest(QString input = QString()) : inputText(std::move(input)) {}

    ConsoleDialogs::Outcomes outcomes{{QStringLiteral("Done!!!")},
                                      {QStringLiteral("Saved To: ")},
                                      {QStringLiteral("Not today")}};
    QString inputText;
    QString errorText;
    QTextStream input{&inputText, QIODevice::ReadOnly};
    QTextStream error{&errorText, QIODevice::WriteOnly};
    ConsoleDialogs dialogs{input, error, outcomes};
};

TEST_F(ConsoleDialogsTest, WritesCaptionAndTextWithItsLineBreaks)
{
    EXPECT_EQ(dialogs.messageBox(QStringLiteral("One\r\nTwo"), MsgStyle::Critical, QString()), MsgAnswer::Ok);
    EXPECT_EQ(dialogs.messageBox(QStringLiteral("Hello"), MsgStyle::OkOnly, QStringLiteral("Information...")),
              MsgAnswer::Ok);
    EXPECT_EQ(errorText, ApplicationTitle + QStringLiteral(": One\nTwo\nInformation...: Hello\n"));
}

TEST_F(ConsoleDialogsTest, AnswersEveryQuestionNo)
{
    EXPECT_EQ(dialogs.messageBox(QStringLiteral("Do You Want to Exit!!!"), 20, QString()), MsgAnswer::No);
    EXPECT_EQ(dialogs.exitStatus(), ExitStatus::Ok);
}

struct OutcomeCase {
    const char* text;
    int style;
    int status;
};

class ConsoleDialogsOutcome : public ConsoleDialogsTest, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(ConsoleDialogsOutcome, ClassifiesWhatWasShown)
{
    dialogs.messageBox(QString::fromUtf8(GetParam().text), GetParam().style, QString());
    EXPECT_EQ(dialogs.exitStatus(), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ConsoleDialogsOutcome,
                         testing::Values(OutcomeCase{"Done!!!", 48, ExitStatus::Ok},
                                         OutcomeCase{"Saved To: /tmp", 0, ExitStatus::Ok},
                                         OutcomeCase{"Backed up", 64, ExitStatus::Ok},
                                         OutcomeCase{"Not today", 16, ExitStatus::Refused},
                                         OutcomeCase{"Please Contact Your Vendor!!!", 16, ExitStatus::Failed},
                                         OutcomeCase{"Type mismatch", 0, ExitStatus::Failed},
                                         OutcomeCase{"Disk full", 48, ExitStatus::Failed}));

TEST_F(ConsoleDialogsTest, TheWorstOutcomeCounts)
{
    dialogs.messageBox(QStringLiteral("Not today"), 16, QString());
    dialogs.messageBox(QStringLiteral("Broken"), 0, QString());
    dialogs.messageBox(QStringLiteral("Done!!!"), 48, QString());
    EXPECT_EQ(dialogs.exitStatus(), ExitStatus::Failed);
}

class ConsoleDialogsInput : public ConsoleDialogsTest {
protected:
    ConsoleDialogsInput() : ConsoleDialogsTest(QStringLiteral("2\r\n/srv/backup/Mivra.Bak\n")) {}
};

TEST_F(ConsoleDialogsInput, PromptsReadOneLineEachAndEndOfInputIsCancel)
{
    EXPECT_EQ(dialogs.inputBox(QStringLiteral("Enter Database Type 1 or 2"), QString(), QString()),
              QStringLiteral("2"));
    const FileChoice file = dialogs.chooseFile(QStringLiteral(".Bak"));
    EXPECT_EQ(file.path, QStringLiteral("/srv/backup/Mivra.Bak"));
    EXPECT_EQ(file.title, QStringLiteral("Mivra.Bak"));
    EXPECT_EQ(dialogs.inputBox(QStringLiteral("Again"), QString(), QString()), QString());
    EXPECT_EQ(dialogs.chooseFile(QStringLiteral(".Bak")).path, QString());
    EXPECT_TRUE(errorText.startsWith(ApplicationTitle + QStringLiteral(": Enter Database Type 1 or 2\n")));
    EXPECT_EQ(dialogs.exitStatus(), ExitStatus::Ok);
}

} // namespace
} // namespace fyear
