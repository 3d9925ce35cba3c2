// The backup window's server settings file (Layouts/DBBackup.dll):
// "login:password:server:database". The connection made with it names
// exactly those four, and the backup statement the same database.

#include "backup/BackupWindow.h"
#include "backup/MemoryBackupView.h"
#include "engine/SqlTokenizer.h"
#include "support/ConnectionChecks.h"
#include "support/FuzzServices.h"

using namespace fyear;
using namespace fyear::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The fuzz input is the settings file; location and file name are set in the view beforehand
    // so that only the settings vary.
    writeInstallationFile(BackUpWindow::ServerSettingsFile, data, size);
    FuzzServices fake;
    MemoryBackUpView view;
    view.setLocationText(programFolder() + QStringLiteral("\\temp"));
    view.setFileNameText(QStringLiteral("Mivra.BAK"));
    BackUpWindow window(fake.services(), view);

    window.cmd_DataBackUp_Click();
    const QString content = fake.files.readAll(programFolder() + BackUpWindow::ServerSettingsFile);
    const QStringList fields = withoutLineEndsAtEnd(content).split(u':');
    if (fake.database.opened.isEmpty()) {
        // Too few fields, or a name that would change the connection text.
        FUZZ_CHECK(window.outcome() == BackUpOutcome::Failed && fake.dialogs.shown.size() == 1, content);
        return 0;
    }
    // With the connection opened, the text must have split into at least four colon-separated
    // fields, and the first four, stripped of spaces, must be exactly the login, password, server
    // and database that the single connection text names.
    FUZZ_CHECK(fields.size() >= 4, content);
    const QString userId = withoutSpaces(fields[0]);
    const QString password = withoutSpaces(fields[1]);
    const QString server = withoutSpaces(fields[2]);
    const QString database = withoutSpaces(fields[3]);
    FUZZ_CHECK(fake.database.opened.size() == 1, fake.database.opened.join(u'\n'));
    checkSqlServerText(fake.database.opened.front(), server, database, userId, password);

    // Exactly one statement must run, with the database as its only quoted name and the backup
    // path as its only string literal.
    FUZZ_CHECK(fake.database.executed.size() == 1, fake.database.executed.join(u'\n'));
    const QString statement = fake.database.executed.front();
    QStringList names;
    QStringList values;
    // Names and literals are collected separately, so a bracket or quote in a field that broke out
    // of its place shows up as an extra entry in either list.
    for (const SqlToken& token : SqlTokenizer::split(statement, false)) {
        if (token.kind == SqlToken::QuotedName)
            names.append(token.name());
        else if (token.kind == SqlToken::String)
            values.append(token.stringValue());
    }
    FUZZ_CHECK(names == QStringList{database}, statement);
    // The location and the fixed file name, joined by one backslash.
    FUZZ_CHECK(values == QStringList{view.locationText() + QStringLiteral("\\Mivra.BAK")}, statement);
    return 0;
}
