/*
 * Implements Program for a Qt application: the program folder, event processing, the busy cursor
 * and the notice shown while a locked database is waited for. setBusy and the lock wait each push
 * at most one override cursor, tracked by busy_ and waiting_, and each pops only the one it
 * pushed, so the two can overlap. The notice label is made on the first wait and reused
 * afterwards. The expected order is lockWaitStarted, lockWaitGoesOn between tries, then
 * lockWaitEnded.
 */
#include "platform/qt/QtProgram.h"

#include "platform/Dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace fyear {

QtProgram::QtProgram(QString folder) : folder_(std::move(folder))
{
    if (folder_.isEmpty())
        folder_ = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

QtProgram::~QtProgram()
{
    // Ends a wait still in progress, so its wait cursor is popped.
    lockWaitEnded();
}

void QtProgram::processEvents()
{
    QCoreApplication::processEvents();
}

void QtProgram::setBusy(bool busy)
{
    // A repeated call returns at once, which keeps the pushes and pops of the override cursor in
    // pairs.
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}

void QtProgram::lockWaitStarted(const QString& databaseFile)
{
    if (!notice_) {
        // Made without a parent, so it is a top-level window owned by the unique_ptr.
        notice_ = std::make_unique<QLabel>();
        notice_->setObjectName(QStringLiteral("LockWaitNotice"));
        notice_->setWindowTitle(ApplicationTitle);
        notice_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                | Qt::WindowStaysOnTopHint);
        // Showing the notice leaves keyboard focus in the window that had it.
        notice_->setAttribute(Qt::WA_ShowWithoutActivating);
        notice_->setTextFormat(Qt::PlainText);
        notice_->setWordWrap(true);
        notice_->setMargin(16);
    }
    notice_->setText(waitingLine(databaseFile));
    // Wide enough for a path on one line or two, never wider than the screen.
    const QWidget* over = QApplication::activeWindow();
    const QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    // The width is fixed first, so that adjustSize picks the height the wrapped text needs.
    notice_->setFixedWidth(std::min(480, area.width()));
    notice_->adjustSize();
    const QPoint centre = over ? over->frameGeometry().center() : area.center();
    notice_->move(centre - notice_->rect().center());
    // Only the first start pushes the cursor; a repeated start only changes the text and the
    // position.
    if (!waiting_)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    waiting_ = true;
    notice_->show();
    notice_->raise();
    // Runs the event loop once, so the notice is painted before the first try blocks.
    lockWaitGoesOn();
}

void QtProgram::lockWaitGoesOn()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtProgram::lockWaitEnded()
{
    // Without a wait in progress there is no pushed cursor to pop.
    if (!waiting_)
        return;
    waiting_ = false;
    if (notice_)
        notice_->hide();
    QApplication::restoreOverrideCursor();
}

} // namespace fyear
