// The window module's one exported function (WindowModule::EntryName): the
// whole program, windows included, for the command line the executable was
// given.
#include "app/Application.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT int fyearRunWithWindow(int argc, char** argv)
{
    return fyear::runApplication(argc, argv);
}
