#pragma once

#include <QString>

namespace fyear::menu_entries {

// The name of the menu entry that puts a rollover's backup back
// (fyear --restore-window), as this platform's package installs it: the
// desktop entry on Linux ("fyear: put a backup back",
// packaging/fyear-restore.desktop), the Start-menu shortcut on Windows
// ("fyear - put a backup back", packaging/windows/fyear.nsi: a shortcut's
// file name takes no colon). A message that sends the operator there names
// this one.
QString restore();

} // namespace fyear::menu_entries
