#include "platform/LockWaitNotice.h"

#include "platform/Paths.h"

#include <QDir>

namespace fyear {

QString LockWaitNotice::waitingLine(const QString& databaseFile)
{
    // The engine opens a file by its path with "/" separators: on Windows it
    // is shown with the system's own.
    return QStringLiteral("Waiting for %1: another program is using it…")
        .arg(QDir::toNativeSeparators(paths::shownPath(databaseFile)));
}

} // namespace fyear
