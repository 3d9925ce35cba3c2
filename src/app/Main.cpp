#include "app/Main.h"

#include "environment/Globel.h"
#include "financial_year/FinancialYear.h"
#include "financial_year/ui/FinancialYearForm.h"
#include "platform/RunTimeError.h"

#include <QApplication>

namespace fyear {

Main::Main(Services services) : services_(services) {}

void Main::untrappedError(const RunTimeError& error)
{
    endOnUntrappedError(services_, error);
}

int Main::run()
{
    RunState state;
    Globel globel(services_, state);
    FinancialYearForm form;
    FinancialYear handlers(globel, form);
    form.connectHandlers(handlers, [this](const RunTimeError& error) { untrappedError(error); });

    // Loading happens before the window is visible, so a run that stops while
    // connecting never shows it.
    try {
        handlers.Form_Load();
    } catch (const RunTimeError& error) {
        untrappedError(error);
    }
    form.show();
    return QApplication::exec();
}

} // namespace fyear
