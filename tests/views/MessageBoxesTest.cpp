/*
 * Tests MessageBoxes over two dialog back ends. FakeServices' dialogs record every box shown and
 * answer from a queue, and ConsoleDialogs works over in-memory text streams. Each notice kind is
 * checked for its exact text, style and caption, questions for their Yes or No and their wording.
 * On the console path the test checks the captioned lines written and the settings number read
 * back.
 */
#include "views/MessageBoxes.h"

#include "environment/InstallationFolder.h"
#include "platform/Paths.h"
#include "platform/console/ConsoleDialogs.h"
#include "support/Fakes.h"

#include <QTextStream>

#include <gtest/gtest.h>

#include <ostream>

namespace fyear {
namespace {

// A Windows-style path; the expected texts pass it through paths::shownPath, so they hold whatever
// form the platform shows it in.
const QString Data = QStringLiteral("C:\\Prog\\Data.mdb");

// One notice with the text, style and caption its box must have; name labels the test instance.
struct NoticeCase {
    const char* name;
    Notice notice;
    QString text;
    MsgStyle style;
    QString caption;
};

void PrintTo(const NoticeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Every notice reads as the operator has always read it: its text, icon and
// caption, shown once.
class NoticeShown : public testing::TestWithParam<NoticeCase> {};

TEST_P(NoticeShown, AsItsMessageBox)
{
    const NoticeCase& c = GetParam();
    test::FakeServices fakes;
    MessageBoxes boxes(fakes.dialogs, fakes.regional);
    boxes.tell(c.notice);
    // Exactly one box per notice: none, or a second one, fails.
    ASSERT_EQ(fakes.dialogs.shown.size(), 1);
    EXPECT_EQ(fakes.dialogs.shown[0].text, c.text);
    EXPECT_EQ(fakes.dialogs.shown[0].style, c.style);
    EXPECT_EQ(fakes.dialogs.shown[0].caption, c.caption);
}

// The caption that file and backup notices use; the others use ApplicationTitle.
const QString Information = QStringLiteral("Information...");

// Lines in the texts are joined by CR LF, except BackupSaved, which puts a lone CR before the
// path. The dates of OutsideCatchUp appear as 2025-04-01, not in the regional format.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NoticeShown,
    testing::Values(
        NoticeCase{"NoVersionChosen", {.kind = Notice::Kind::NoVersionChosen},
                   QStringLiteral("Please Select Software Version."), MsgStyle::OkOnly, ApplicationTitle},
        NoticeCase{"FileNotFound", {.kind = Notice::Kind::FileNotFound, .path = Data},
                   QStringLiteral("File not Found. ") + paths::shownPath(Data), MsgStyle::Critical, Information},
        NoticeCase{"DataFileMissing", {.kind = Notice::Kind::DataFileMissing, .path = Data},
                   paths::shownPath(Data) + QStringLiteral("\r\nNot Found software requires this file to run properly"),
                   MsgStyle::OkOnly, ApplicationTitle},
        NoticeCase{"ConnectionFailed", {.kind = Notice::Kind::ConnectionFailed, .detail = QStringLiteral("Refused")},
                   QStringLiteral("Refused\r\nContact your application vendor"), MsgStyle::OkOnly, ApplicationTitle},
        NoticeCase{"SettingsNumberLimit", {.kind = Notice::Kind::SettingsNumberLimit},
                   QStringLiteral("Please Try Again, Maximum Limit Exceeded."), MsgStyle::Critical,
                   QStringLiteral("System Shutdown")},
        NoticeCase{"NoNextYear", {.kind = Notice::Kind::NoNextYear},
                   QStringLiteral("Next Financial Year not Found.\r\nFinancial Year not Updated."), MsgStyle::Critical,
                   ApplicationTitle},
        NoticeCase{"OutsideCatchUp",
                   {.kind = Notice::Kind::OutsideCatchUp, .from = QDate(2025, 4, 1), .to = QDate(2026, 3, 31)},
                   QStringLiteral("You Can not Catch Up Financial Year\r\nA missed rollover can be caught up after "
                                  "the next Financial Year's first day (2025-04-01) up to its last day (2026-03-31) "
                                  "only."),
                   MsgStyle::Critical, ApplicationTitle},
        NoticeCase{"BackupSaved", {.kind = Notice::Kind::BackupSaved, .path = Data},
                   QStringLiteral("Backup Saved To Disk Location\r") + paths::shownPath(Data), MsgStyle::Information,
                   Information},
        NoticeCase{"Updated", {.kind = Notice::Kind::Updated}, QStringLiteral("Financial Year Updated Successfully!!!"),
                   MsgStyle::Exclamation, ApplicationTitle},
        NoticeCase{"HoldsNoInstallation", {.kind = Notice::Kind::HoldsNoInstallation, .path = Data},
                   InstallationFolder::holdsNoneText(Data), MsgStyle::Exclamation, ApplicationTitle}),
    [](const testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

// The questions are the service's only way to wait for a Yes or No.
TEST(MessageBoxes, AQuestionIsYesOnlyWhenTheOperatorSaysYes)
{
    test::FakeServices fakes;
    MessageBoxes boxes(fakes.dialogs, fakes.regional);
    // The fake answers in queue order, so the first question gets Yes and the second No.
    fakes.dialogs.answers.enqueue(MsgAnswer::Yes);
    fakes.dialogs.answers.enqueue(MsgAnswer::No);
    EXPECT_TRUE(boxes.confirm({.kind = Question::Kind::Exit}));
    EXPECT_FALSE(boxes.confirm({.kind = Question::Kind::Exit}));
    ASSERT_EQ(fakes.dialogs.shown.size(), 2);
    EXPECT_EQ(fakes.dialogs.shown[0].text, QStringLiteral("Do You Want to Exit!!!"));
    EXPECT_EQ(fakes.dialogs.shown[0].style, MsgStyle::Critical | MsgStyle::YesNo);

    // The catch-up question formats its dates through the regional service, so the expected text
    // is built with the same fake's formatDate and not with fixed strings.
    fakes.dialogs.answers.enqueue(MsgAnswer::Yes);
    const QDate start(2025, 4, 1);
    const QDate end(2026, 3, 31);
    EXPECT_TRUE(
        boxes.confirm({.kind = Question::Kind::CatchUp, .tag = QStringLiteral("MV0125"), .from = start, .to = end}));
    const test::ShownDialog& asked = fakes.dialogs.shown.last();
    EXPECT_EQ(asked.caption, QStringLiteral("Catch up"));
    EXPECT_EQ(asked.style, MsgStyle::Question | MsgStyle::YesNo);
    EXPECT_TRUE(asked.text.startsWith(QStringLiteral("The rollover due on %1 did not run.\r\n")
                                          .arg(fakes.regional.formatDate(start))))
        << asked.text.toStdString();
    EXPECT_TRUE(asked.text.contains(QStringLiteral("MV0125 (%1 to %2)")
                                        .arg(fakes.regional.formatDate(start), fakes.regional.formatDate(end))))
        << asked.text.toStdString();
}

// Without a window the same notices are "caption: text" lines on standard
// error, every question is answered No and the settings number is read from
// standard input.
TEST(MessageBoxes, WithoutAWindowNoticesAreCaptionedLines)
{
    test::FakeServices fakes;
    // The "2" on input is for settingsNumber. The Exit question before it leaves it unread, since
    // the console answers No without reading.
    QString inText = QStringLiteral("2\n");
    QString errText;
    QTextStream in(&inText, QIODevice::ReadOnly);
    QTextStream err(&errText, QIODevice::WriteOnly);
    ConsoleDialogs console(in, err);
    MessageBoxes boxes(console, fakes.regional);

    boxes.tell({.kind = Notice::Kind::BackupSaved, .path = Data});
    boxes.tell({.kind = Notice::Kind::Updated});
    EXPECT_FALSE(boxes.confirm({.kind = Question::Kind::Exit}));
    EXPECT_EQ(boxes.settingsNumber(), QStringLiteral("2"));
    // The stream buffers its writes, so it is flushed before errText is compared.
    err.flush();
    // On the console the lone CR before the backup path becomes a line break, and the question and
    // the settings number's prompt are captioned lines like the notices.
    EXPECT_EQ(errText, QStringLiteral("Information...: Backup Saved To Disk Location\n%1\n"
                                      "Financial Year: Financial Year Updated Successfully!!!\n"
                                      "Financial Year: Do You Want to Exit!!!\n"
                                      "Financial Year: Enter Database Type 1 or 2\n")
                           .arg(paths::shownPath(Data)));
}

} // namespace
} // namespace fyear
