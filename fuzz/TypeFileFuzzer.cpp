// The type file (Layouts\DBType.dll): its first line, trimmed, says which
// kind of database the installation has; then the connection is made.

#include "environment/ConnectionStrings.h"
#include "environment/InstallationService.h"
#include "support/InstallationPaths.h"
#include "platform/database/ConnectionString.h"
#include "support/ConnectionChecks.h"
#include "support/FuzzServices.h"
#include "views/MessageBoxes.h"

using namespace fyear;
using namespace fyear::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    writeInstallationFile(InstallationPaths::TypeFile, data, size);
    FuzzServices fake;
    MessageBoxes boxes(fake.dialogs, fake.regional);
    InstallationService service(fake.services(), boxes);

    FUZZ_CHECK(service.readType(), QStringLiteral("the type file is there"));
    const QString content = fake.files.readAll(programFolder() + InstallationPaths::TypeFile);
    FUZZ_CHECK(service.installation().type == withoutSpaces(firstLine(content)), service.installation().type);

    if (service.connectByType() == ConnectOutcome::FatalStop) {
        // A kind the program does not know, or SQL Server without its settings.
        FUZZ_CHECK(service.installation().type != QStringLiteral("ACC"), service.installation().type);
        return 0;
    }
    FUZZ_CHECK(service.installation().type == QStringLiteral("ACC"), service.installation().type);
    FUZZ_CHECK(fake.database.opened.size() == 1, fake.database.opened.join(u'\n'));
    const ConnectionString opened = ConnectionString::parse(fake.database.opened.front());
    FUZZ_CHECK(opened.databaseFile() == programFolder() + QStringLiteral("\\Data.mdb"), opened.text());
    return 0;
}
