#include "platform/LockWaitNotice.h"

#include "platform/Paths.h"

namespace fyear {

QString LockWaitNotice::waitingLine(const QString& databaseFile)
{
    return QStringLiteral("Waiting for %1: another program is using it…").arg(paths::shownPath(databaseFile));
}

} // namespace fyear
