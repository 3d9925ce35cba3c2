// fyear --restore-window over fakes: the file dialog opens in the
// installation's folder, the plan is shown and asked about before anything
// is written, and the last box says what was put back and what was kept.

#include "app/RestoreWindow.h"
#include "financial_year/FinancialYearTable.h"

#include "platform/Paths.h"
#include "platform/Program.h"
#include "support/Fakes.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <optional>

namespace fyear {
namespace {

const QString DataFile = QStringLiteral("C:\\Prog\\Data.mdb");
const QString Backup = QStringLiteral("C:\\Prog\\01042026090000_Data.mdb");
const QString Kept = QStringLiteral("C:\\Prog\\02042026102030_Data.mdb");
const QString AllYears = QStringLiteral("Select * From FinancialYear");
const QString Caption = QStringLiteral("fyear: put a backup back");

QString shown(const QString& path)
{
    return paths::shownPath(path);
}

struct Case {
    const char* name;
    QString chosen;              // the file chosen in the dialog; "" for Cancel
    std::optional<int> answer;   // to the question, when it is asked
    int status;
    QStringList boxes;           // how every message box after the file dialog begins, in order
    QString dataAfter;           // the data file's content afterwards
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

const QString Question = QStringLiteral("Put this backup back?\r\n\r\nBackup: %1\r\nReplaces the data file: %2\r\n"
                                        "The data file as it is now is kept as: %3\r\n\r\nClose the main window and "
                                        "every other program that uses the data file first.")
                             .arg(shown(Backup), shown(DataFile), shown(Kept));

class RestoreWindowCase : public testing::TestWithParam<Case> {};

TEST_P(RestoreWindowCase, AsksBeforeItWritesAndSaysWhatWasKept)
{
    const Case& c = GetParam();
    test::FakeServices fakes;
    fakes.clock.set(QDateTime(QDate(2026, 4, 2), QTime(10, 20, 30)));
    fakes.files.addFile(DataFile, QStringLiteral("rolled over"));
    fakes.files.addFile(Backup, QStringLiteral("as it was"));
    // A backup of this installation: its FinancialYear table with its years.
    fakes.database.results[AllYears] = RecordSet(
        FinancialYearTable::Columns,
        {{QStringLiteral("1"), QStringLiteral("01/04/2025"), QStringLiteral("31/03/2026"), QStringLiteral("01/04/2025"),
          QStringLiteral("/25-26"), QStringLiteral("True"), QStringLiteral("MV01"), QStringLiteral("False"),
          QStringLiteral("False")}});
    if (!c.chosen.isEmpty())
        fakes.dialogs.existingFiles.enqueue(c.chosen);
    if (c.answer)
        fakes.dialogs.answers.enqueue(*c.answer);

    EXPECT_EQ(runRestoreWindow(fakes.services()), c.status) << fakes.dialogs.texts().join(u'|').toStdString();

    // The file dialog first, in the data file's folder.
    ASSERT_FALSE(fakes.dialogs.shown.isEmpty());
    const test::ShownDialog& dialog = fakes.dialogs.shown.first();
    EXPECT_EQ(dialog.kind, test::ShownDialog::ExistingFile);
    EXPECT_EQ(dialog.text, shown(QStringLiteral("C:\\Prog")));
    EXPECT_EQ(dialog.caption, Caption);
    const QStringList texts = fakes.dialogs.texts().mid(1);
    ASSERT_EQ(texts.size(), c.boxes.size()) << texts.join(u'|').toStdString();
    for (qsizetype i = 0; i < texts.size(); ++i)
        EXPECT_TRUE(texts[i].startsWith(c.boxes[i])) << texts[i].toStdString();
    for (const test::ShownDialog& box : fakes.dialogs.shown.mid(1))
        EXPECT_EQ(box.caption, Caption);
    EXPECT_EQ(fakes.files.content(DataFile), c.dataAfter);
    EXPECT_EQ(fakes.files.hasFile(Kept), c.dataAfter == QStringLiteral("as it was"));
    EXPECT_FALSE(fakes.files.hasFile(DataFile + QStringLiteral(".restoring")));
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RestoreWindowCase,
    testing::Values(
        Case{"Restored", Backup, MsgAnswer::Yes, ExitStatus::Ok,
             {Question, QStringLiteral("Restored %1 over %2; the data file as it was is kept as %3.")
                            .arg(shown(Backup), shown(DataFile), shown(Kept))},
             QStringLiteral("as it was")},
        Case{"AnsweredNo", Backup, MsgAnswer::No, ExitStatus::Ok, {Question}, QStringLiteral("rolled over")},
        Case{"Cancelled", QString(), std::nullopt, ExitStatus::Ok, {}, QStringLiteral("rolled over")},
        Case{"NoBackupOfThisInstallation", DataFile, std::nullopt, ExitStatus::Refused,
             {shown(DataFile) + QStringLiteral(" cannot be put back: ")}, QStringLiteral("rolled over")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fyear
