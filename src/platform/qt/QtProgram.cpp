#include "platform/qt/QtProgram.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <utility>

namespace fyear {

QtProgram::QtProgram(QString folder, std::function<void()> closing)
    : folder_(std::move(folder)), closing_(std::move(closing))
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

void QtProgram::end(int exitStatus)
{
    // The end comes from inside a handler, under the event loop, where
    // nothing may be unwound; what must be closed is closed here instead.
    if (closing_)
        closing_();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(exitStatus);
}

} // namespace fyear
