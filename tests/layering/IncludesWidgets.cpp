// Must not build: only the Qt forms and the platform's Qt part use QtWidgets.
#include <QWidget>

int layeringProbe()
{
    return 0;
}
