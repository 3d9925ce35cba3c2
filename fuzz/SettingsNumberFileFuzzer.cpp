// The settings-number file (Report\DatabaseType.dll): the leading number
// picks the set of SQL Server settings to connect with.

#include "environment/ConnectionStrings.h"
#include "environment/InstallationService.h"
#include "environment/LeadingNumber.h"
#include "support/InstallationPaths.h"
#include "platform/RunTimeError.h"
#include "support/ConnectionChecks.h"
#include "support/FuzzServices.h"
#include "views/MessageBoxes.h"

#include <cfenv>
#include <cmath>
#include <limits>

using namespace fyear;
using namespace fyear::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The login file is removed, so the connection has to use the built-in login that the final
    // check expects.
    writeInstallationFile(InstallationPaths::SettingsNumberFile, data, size);
    removeInstallationFile(InstallationPaths::LoginFile);
    FuzzServices fake;
    // Sets 1, 2 and -1 each get their own database MivraN and server SERVERN, so the opened text
    // shows which set was picked.
    for (int set : {1, 2, -1}) {
        const QString application = QStringLiteral("MivraVelZelKa5-") + QString::number(set);
        fake.settings.setValue(application, QStringLiteral("ActiveData"), QStringLiteral("DataBaseName"),
                               QStringLiteral("Mivra%1").arg(set));
        fake.settings.setValue(application, QStringLiteral("MivraServer"), QStringLiteral("ServerName"),
                               QStringLiteral("SERVER%1").arg(set));
    }
    MessageBoxes boxes(fake.dialogs, fake.regional);
    InstallationService service(fake.services(), boxes);
    service.installation().setType(QStringLiteral("SQL"));

    // The rule: leading blanks skipped, the leading number read, halves to the even neighbour.
    const QString content = fake.files.readAll(programFolder() + InstallationPaths::SettingsNumberFile);
    // The expected value is computed independently: nearbyint under FE_TONEAREST rounds halves to
    // even, so 2.5 gives 2, 1.5 gives 2, and -0.5 gives -0.
    const double number = leadingNumber(content);
    std::fesetround(FE_TONEAREST);
    const double whole = std::nearbyint(number);
    // Comparisons with NaN are false, so a NaN would count as not fitting.
    const bool fits = whole >= std::numeric_limits<std::int32_t>::min()
                      && whole <= std::numeric_limits<std::int32_t>::max();
    try {
        // leadingWholeNumber must agree with that rounding whenever the number fits in 32 bits,
        // and must throw Overflow exactly when it does not, e.g. for "3000000000".
        const std::int32_t read = leadingWholeNumber(content);
        FUZZ_CHECK(fits && read == static_cast<std::int32_t>(whole), content);
    } catch (const RunTimeError& e) {
        FUZZ_CHECK(!fits && e.number() == ErrorNumber::Overflow, content);
    }

    const ConnectOutcome outcome = service.connectByType();
    // A fatal stop is allowed only for a number that fits but names none of the three stored sets.
    if (outcome == ConnectOutcome::FatalStop) {
        // No number, so three prompts answered with Cancel; or a set without settings.
        FUZZ_CHECK(fits && whole != 1 && whole != 2 && whole != -1, content);
        return 0;
    }
    // An out-of-range number must fail the connection after exactly one message, with nothing
    // opened.
    if (!fits) {
        FUZZ_CHECK(outcome == ConnectOutcome::Failed && fake.database.opened.isEmpty()
                       && fake.dialogs.shown.size() == 1,
                   content);
        return 0;
    }
    FUZZ_CHECK(outcome == ConnectOutcome::Opened, content);
    FUZZ_CHECK(whole == 1 || whole == 2 || whole == -1, content);
    // The chosen set is the rounded number, so " 1.5x" selects set 2 and expects SERVER2 and
    // Mivra2.
    FUZZ_CHECK(service.installation().settingsNumber == whole, content);
    FUZZ_CHECK(fake.database.opened.size() == 2, fake.database.opened.join(u'\n'));
    // Each of the two texts must name the chosen set's server and database, together with the
    // built-in login and password.
    for (const QString& text : std::as_const(fake.database.opened))
        checkSqlServerText(text, QStringLiteral("SERVER%1").arg(service.installation().settingsNumber),
                           QStringLiteral("Mivra%1").arg(service.installation().settingsNumber), ConnectionStrings::BuiltInUserId,
                           ConnectionStrings::BuiltInPassword);
    return 0;
}
