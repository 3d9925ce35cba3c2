// Must not build: the main window's handlers do not depend on the backup window.
#include "backup/BackupWindow.h"

int layeringProbe()
{
    return 0;
}
