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
    form.connectHandlers(handlers, [this](const RunTimeError& error) { endOnUntrappedError(services_, error); });

    QEventLoop loop;
    QObject::connect(&form, &Frm_BackUp::closed, &loop, &QEventLoop::quit);
    form.show();
    loop.exec();
    return ExitStatus::Ok;
}

} // namespace fyear
