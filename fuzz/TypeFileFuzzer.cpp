// The type file (Layouts\DBType.dll): its first line, trimmed, says which
// kind of database the installation has; then the connection is made.

#include "environment/ConnectionStrings.h"
#include "environment/Globel.h"
#include "support/InstallationPaths.h"
#include "platform/database/ConnectionString.h"
#include "support/ConnectionChecks.h"
#include "support/FuzzServices.h"

using namespace fyear;
using namespace fyear::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    writeInstallationFile(InstallationPaths::TypeFile, data, size);
    FuzzServices fake;
    RunState state;
    Globel globel(fake.services(), state);

    FUZZ_CHECK(globel.LoadDBType(), QStringLiteral("the type file is there"));
    const QString content = fake.files.readAll(programFolder() + InstallationPaths::TypeFile);
    FUZZ_CHECK(state.DBType == withoutSpaces(firstLine(content)), state.DBType);

    if (globel.ConnectDatabase() == ConnectOutcome::FatalStop) {
        // A kind the program does not know, or SQL Server without its settings.
        FUZZ_CHECK(state.DBType != QStringLiteral("ACC"), state.DBType);
        return 0;
    }
    FUZZ_CHECK(state.DBType == QStringLiteral("ACC"), state.DBType);
    FUZZ_CHECK(fake.database.opened.size() == 1, fake.database.opened.join(u'\n'));
    const ConnectionString opened = ConnectionString::parse(fake.database.opened.front());
    FUZZ_CHECK(opened.databaseFile() == programFolder() + QStringLiteral("\\Data.mdb"), opened.text());
    return 0;
}
