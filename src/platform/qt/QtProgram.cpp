#include "platform/qt/QtProgram.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>

#include <utility>

namespace fyear {

QtProgram::QtProgram(QString folder) : folder_(std::move(folder))
{
    if (folder_.isEmpty())
        folder_ = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

void QtProgram::processEvents()
{
    QCoreApplication::processEvents();
}

void QtProgram::setBusy(bool busy)
{
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}

} // namespace fyear
