// The path file (Layouts\MivraPath.txt): the folder of the Access database.
// Connecting reads its first line, opening the Access database its last one;
// either way the folder may only ever become the database file's folder,
// never another item of the connection text.

#include "environment/ConnectionStrings.h"
#include "environment/InstallationService.h"
#include "support/InstallationPaths.h"
#include "platform/database/ConnectionString.h"
#include "support/ConnectionChecks.h"
#include "support/FuzzServices.h"
#include "views/MessageBoxes.h"

using namespace fyear;
using namespace fyear::fuzz;

namespace {

// The opened text is the Access text for the file the run settled on.
void checkOpened(const FuzzServices& fake, const InstallationService& service, const QString& label)
{
    if (fake.database.opened.isEmpty()) {
        // Refused before connecting: a name that would change the text.
        FUZZ_CHECK(!fake.dialogs.shown.isEmpty(), label);
        return;
    }
    FUZZ_CHECK(fake.database.opened.size() == 1, fake.database.opened.join(u'\n'));
    const QString text = fake.database.opened.front();
    const ConnectionString opened = ConnectionString::parse(text);
    FUZZ_CHECK(opened.form() == ConnectionString::Form::Access, text);
    // An unquoted value: blanks around it are no part of it, for this reader as for every driver.
    FUZZ_CHECK(opened.databaseFile() == withoutBlanks(service.installation().dataPath),
               label + u'\n' + text + u'\n' + service.installation().dataPath);
    FUZZ_CHECK(service.installation().dataPath.endsWith(InstallationPaths::DatabaseFile), service.installation().dataPath);
    // Every item but DBQ is the tail's own.
    const ConnectionString tail = ConnectionString::parse(ConnectionStrings::AccessTailProgramFolder);
    for (const auto& pair : opened.pairs()) {
        if (pair.first.compare(QStringLiteral("DBQ"), Qt::CaseInsensitive) == 0)
            continue;
        FUZZ_CHECK(tail.contains(pair.first) && tail.value(pair.first) == pair.second,
                   label + u'\n' + text);
    }
    FUZZ_CHECK(opened.pairs().size() <= tail.pairs().size() + 1, text);
}

// No folder stops the program: the call opened the database or failed, and
// says which.
void checkOutcome(const FuzzServices& fake, ConnectOutcome outcome, const QString& label)
{
    const ConnectOutcome expected =
        fake.database.opened.isEmpty() ? ConnectOutcome::Failed : ConnectOutcome::Opened;
    FUZZ_CHECK(outcome == expected, label);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    writeInstallationFile(InstallationPaths::PathFile, data, size);
    {
        FuzzServices fake;
        MessageBoxes boxes(fake.dialogs, fake.regional);
        InstallationService service(fake.services(), boxes);
        service.installation().setType(QStringLiteral("ACC"));
        const ConnectOutcome outcome = service.connectByType();
        checkOpened(fake, service, QStringLiteral("connect (first line)"));
        checkOutcome(fake, outcome, QStringLiteral("connect (first line)"));
        if (!fake.database.opened.isEmpty()) {
            const QString content = fake.files.readAll(programFolder() + InstallationPaths::PathFile);
            // Trimmed as the connection text trims a value: blanks and tabs.
            const QString folder = ConnectionString::trimmedBlanks(firstLine(content));
            const QString expected =
                (folder.isEmpty() ? programFolder() : folder) + InstallationPaths::DatabaseFile;
            FUZZ_CHECK(service.installation().dataPath == expected, service.installation().dataPath + u'\n' + expected);
        }
    }
    {
        FuzzServices fake;
        MessageBoxes boxes(fake.dialogs, fake.regional);
        InstallationService service(fake.services(), boxes);
        const ConnectOutcome outcome = service.openAccessFile();
        checkOpened(fake, service, QStringLiteral("open (last line)"));
        checkOutcome(fake, outcome, QStringLiteral("open (last line)"));
    }
    return 0;
}
