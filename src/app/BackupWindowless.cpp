#include "app/BackupWindowless.h"

#include "backup/BackupWindow.h"
#include "backup/MemoryBackupView.h"
#include "platform/Program.h"

#include <algorithm>

namespace fyear {

namespace {

// The date guard's "refused" status belongs to the financial year update; a
// backup that was refused has told the operator why, like a failure.
int exitStatusOf(BackUpOutcome outcome)
{
    switch (outcome) {
    case BackUpOutcome::None:
    case BackUpOutcome::Done:
        return ExitStatus::Ok;
    case BackUpOutcome::Refused:
    case BackUpOutcome::Failed:
        break;
    }
    return ExitStatus::Failed;
}

} // namespace

int runBackupWindowless(Services services)
{
    MemoryBackUpView view;
    BackUpWindow window(services, view);
    window.Command1_Click();
    const int located = exitStatusOf(window.outcome());
    window.cmd_DataBackUp_Click();
    return std::max(located, exitStatusOf(window.outcome()));
}

} // namespace fyear
