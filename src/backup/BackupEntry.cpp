/*
 * Starts the data backup as a window, waiting in a local event loop until it closes, or without
 * one, calling the same handlers in button order on a view held in memory.
 */
#include "backup/BackupEntry.h"

#include "backup/BackUpWindow.h"
#include "backup/Frm_BackUp.h"
#include "backup/MemoryBackUpView.h"
#include "platform/Program.h"

#include <QEventLoop>

namespace fyear {

int runBackupWindow(Services services)
{
    Frm_BackUp window(services);
    QEventLoop loop;
    // Without this connection, exec would not return when the window closes.
    QObject::connect(&window, &Frm_BackUp::closed, &loop, &QEventLoop::quit);
    window.show();
    loop.exec();
    return ExitStatus::Ok;
}

void runBackupWindowless(Services services)
{
    MemoryBackUpView view;
    BackUpWindow window(services, view);
    // The load comes before the buttons, as in the window.
    window.Form_Load();
    window.Command1_Click();
    window.cmd_DataBackUp_Click();
}

} // namespace fyear
