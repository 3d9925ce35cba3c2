// The login file (Layouts/DBID.dll): "login:password[:server[:database]]".
// Whatever it holds, the connection made with it names exactly the login,
// password, server and database it gives, or none is made.

#include "environment/InstallationService.h"
#include "support/InstallationPaths.h"
#include "support/ConnectionChecks.h"
#include "support/FuzzServices.h"
#include "views/MessageBoxes.h"

using namespace fyear;
using namespace fyear::fuzz;

// The login file gets the raw fuzz bytes, while the settings-number file gets "1", so the
// connection reads the settings stored under the application name ending in "-1"; their server and
// database are what a login file without those fields falls back to.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    writeInstallationFile(InstallationPaths::LoginFile, data, size);
    const std::uint8_t one[] = {'1'};
    writeInstallationFile(InstallationPaths::SettingsNumberFile, one, sizeof one);
    FuzzServices fake;
    const QString application = QStringLiteral("MivraVelZelKa5-1");
    fake.settings.setValue(application, QStringLiteral("ActiveData"), QStringLiteral("DataBaseName"),
                           QStringLiteral("Mivra"));
    fake.settings.setValue(application, QStringLiteral("MivraServer"), QStringLiteral("ServerName"),
                           QStringLiteral("SERVER"));
    MessageBoxes boxes(fake.dialogs, fake.regional);
    InstallationService service(fake.services(), boxes);
    service.installation().setType(QStringLiteral("SQL"));
    const ConnectOutcome outcome = service.connectByType();

    // The file is read back through the same file service the program uses, so the fields below
    // come from the text the program saw.
    const QString content = fake.files.readAll(programFolder() + InstallationPaths::LoginFile);
    // Trailing CR and LF are dropped before splitting on ':', so "sa:pw:HOST\r\n" gives the fields
    // sa, pw and HOST; a CR or LF inside the text stays part of a field.
    const QStringList fields = withoutLineEndsAtEnd(content).split(u':');
    if (fake.database.opened.isEmpty()) {
        // Too few fields, or a name that would change the connection text.
        FUZZ_CHECK(outcome == ConnectOutcome::Failed && fake.dialogs.shown.size() == 1, content);
        return 0;
    }
    FUZZ_CHECK(outcome == ConnectOutcome::Opened, content);
    FUZZ_CHECK(fields.size() >= 2, content);
    // The server field is passed as it stands, since checkSqlServerText compares it after trimming
    // blanks; with fewer than three fields the server from the settings is expected.
    const QString server = fields.size() > 2 ? fields[2] : QStringLiteral("SERVER");
    // The database field is trimmed of spaces, and one that is empty after trimming falls back
    // too: "a:b:S:  " expects database Mivra on server S.
    const QString database =
        fields.size() > 3 && !withoutSpaces(fields[3]).isEmpty() ? withoutSpaces(fields[3]) : QStringLiteral("Mivra");
    // Exactly two connection texts are expected, and each must name the same four values.
    FUZZ_CHECK(fake.database.opened.size() == 2, fake.database.opened.join(u'\n'));
    for (const QString& text : std::as_const(fake.database.opened))
        checkSqlServerText(text, server, database, fields[0], fields[1]);
    return 0;
}
