// The backup window's default destination file (Report/BackUpPath.dll): the
// folder a backup goes to. File Location shows it; Start Backup has the
// server write into it, and the folder stays one quoted path in the statement.

#include "backup/BackupWindow.h"
#include "backup/MemoryBackupView.h"
#include "engine/SqlTokenizer.h"
#include "support/ConnectionChecks.h"
#include "support/FuzzServices.h"

using namespace fyear;
using namespace fyear::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The fuzz input becomes the destination file, and the settings file gets a fixed four-field
    // value so that only the destination varies.
    writeInstallationFile(BackUpWindow::DefaultDestinationFile, data, size);
    const QByteArray settings = "sa:secret:SERVER:Mivra";
    writeInstallationFile(BackUpWindow::ServerSettingsFile, reinterpret_cast<const std::uint8_t*>(settings.data()),
                          static_cast<std::size_t>(settings.size()));
    FuzzServices fake;
    MemoryBackUpView view;
    BackUpWindow window(fake.services(), view);

    // Loading must end Done, with the location box showing the file's content without its trailing
    // line ends and some file name filled in.
    window.Command1_Click();
    const QString content = fake.files.readAll(programFolder() + BackUpWindow::DefaultDestinationFile);
    FUZZ_CHECK(window.outcome() == BackUpOutcome::Done, content);
    FUZZ_CHECK(view.locationText() == withoutLineEndsAtEnd(content), view.locationText());
    FUZZ_CHECK(!view.fileNameText().isEmpty(), content);

    window.cmd_DataBackUp_Click();
    // When no statement ran, the backup must have been refused or failed; no other outcome is
    // accepted.
    if (fake.database.executed.isEmpty()) {
        FUZZ_CHECK(window.outcome() == BackUpOutcome::Refused || window.outcome() == BackUpOutcome::Failed,
                   content);
        return 0;
    }
    FUZZ_CHECK(fake.database.executed.size() == 1, fake.database.executed.join(u'\n'));
    const QString statement = fake.database.executed.front();
    QStringList values;
    for (const SqlToken& token : SqlTokenizer::split(statement, false))
        if (token.kind == SqlToken::String)
            values.append(token.stringValue());
    // The statement's only string literal must be the location, a backslash and the file name, so
    // that no part of the path becomes SQL.
    FUZZ_CHECK(values == QStringList{view.locationText() + u'\\' + view.fileNameText()}, statement);
    return 0;
}
