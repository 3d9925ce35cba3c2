#include "app/Application.h"

#include <QApplication>
#include <QWidget>

namespace fyear {

int runApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Financial Year"));
    window.show();
    return app.exec();
}

} // namespace fyear
