/*
 * Returns the name of the restore menu entry, with a dash on Windows and a colon elsewhere.
 */
#include "platform/MenuEntries.h"

namespace fyear::menu_entries {

QString restore()
{
#ifdef Q_OS_WIN
    return QStringLiteral("fyear - put a backup back");
#else
    return QStringLiteral("fyear: put a backup back");
#endif
}

} // namespace fyear::menu_entries
