#include "app/BackupMain.h"

#include "app/Main.h"
#include "backup/BackupWindow.h"
#include "backup/ui/BackupForm.h"
#include "platform/Program.h"
#include "platform/RunTimeError.h"

#include <QEventLoop>

namespace fyear {

BackUpMain::BackUpMain(Services services) : services_(services) {}

int BackUpMain::run()
{
    Frm_BackUp form;
    BackUpWindow handlers(services_, form);
    // An error no handler traps is shown, and the window's run ends with
    // the failed status.
    int status = ExitStatus::Ok;
    QEventLoop loop;
    form.connectHandlers(handlers, [this, &status, &loop](const RunTimeError& error) {
        status = reportUntrappedError(services_, error);
        loop.exit(status);
    });
    QObject::connect(&form, &Frm_BackUp::closed, &loop, &QEventLoop::quit);
    form.show();
    loop.exec();
    return status;
}

} // namespace fyear
