#include "app/Main.h"

#include "environment/InstallationService.h"
#include "financial_year/FinancialYear.h"
#include "financial_year/ui/FinancialYearForm.h"
#include "platform/RunTimeError.h"
#include "views/MessageBoxes.h"

#include <QApplication>

namespace fyear {

Main::Main(Services services) : services_(services) {}

int Main::run()
{
    MessageBoxes operatorView(services_.dialogs, services_.regional);
    InstallationService service(services_, operatorView);
    FinancialYearForm form;
    FinancialYear handlers(service, form);
    // A command that ends the program ends the window's run at once: no
    // further event is handled, and everything below is released on the way
    // out, the connections with it.
    const auto end = [](int status) { QCoreApplication::exit(status); };
    form.connectHandlers(
        handlers, [this, end](const RunTimeError& error) { end(reportUntrappedError(services_, error)); }, end);

    // Loading happens before the window is visible, so a run that stops while
    // connecting never shows it.
    CommandOutcome loaded = CommandOutcome::Nothing;
    try {
        loaded = handlers.Form_Load();
    } catch (const RunTimeError& error) {
        return reportUntrappedError(services_, error);
    }
    if (const auto status = programEndStatus(loaded))
        return *status;
    form.show();
    return QApplication::exec();
}

} // namespace fyear
