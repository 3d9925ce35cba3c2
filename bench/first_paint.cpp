// fyear itself, with its own command line, that ends with status 0 once the
// main window's grid (filled while loading) has been painted: how long the
// operator waits for the window. The product has no such switch; this
// harness watches the paints from outside.
#include "FirstPaint.h"

#include "app/Application.h"

#include <QCoreApplication>

namespace {
void watchPaints()
{
    quitAfterFirstTablePaint(*QCoreApplication::instance());
}
}
Q_COREAPP_STARTUP_FUNCTION(watchPaints)

int main(int argc, char** argv)
{
    return fyear::runApplication(argc, argv);
}
