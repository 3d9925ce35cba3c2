/*
 * Installs an application-wide event filter that, on the first paint of a table view's viewport
 * whose model has more than one row, queues an exit of the event loop with status 0.
 */
#include "FirstPaint.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QEvent>
#include <QTableView>
#include <QTimer>

namespace {

class FirstPaintWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            auto* view = qobject_cast<QTableView*>(watched->parent());
            // Paints of other widgets, or of a view whose model has zero or one row, are ignored
            // and leave seen_ false.
            if (view && view->viewport() == watched && view->model() && view->model()->rowCount() > 1) {
                seen_ = true;
                // After this paint has been done.
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

} // namespace

void quitAfterFirstTablePaint(QCoreApplication& app)
{
    app.installEventFilter(new FirstPaintWatch(&app));
}
