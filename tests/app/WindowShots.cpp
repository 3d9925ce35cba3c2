// Not a test: takes screenshots of the program's windows for the
// documentation. Runs the whole program (as the window module does) with a
// script of steps from FYEAR_SHOT_SCRIPT, separated by ";":
//   wait MS          let the program run
//   click NAME       press the button of that object name
//   answer TEXT      press the button of the message box up now ("Yes", "No", "OK")
//   file PATH        choose PATH in the file dialog up now
//   shot FILE        save the screen (an Xvfb display) as FILE
//   window FILE      save the main window alone as FILE
//   press X Y        click the main window at X, Y (pixels in the window)
//   tip X Y          ask the main window for its tooltip at X, Y
//   scroll X Y       scroll the grid to X, Y (its scroll bars' values)
//   quit             end the program
#include "app/Application.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QScreen>
#include <QTimer>

#include <memory>

namespace {

QStringList steps;

QWidget* named(const QString& name)
{
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    return nullptr;
}

void next()
{
    if (steps.isEmpty())
        return;
    const QString step = steps.takeFirst().trimmed();
    const QString verb = step.section(u' ', 0, 0);
    const QString argument = step.section(u' ', 1);
    int delay = 100;
    if (verb == QStringLiteral("wait")) {
        delay = argument.toInt();
    } else if (verb == QStringLiteral("click")) {
        if (auto* button = qobject_cast<QAbstractButton*>(named(argument)))
            QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
        else
            qWarning("no button %s", qPrintable(argument));
    } else if (verb == QStringLiteral("answer")) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        bool found = false;
        for (QAbstractButton* button : box ? box->buttons() : QList<QAbstractButton*>{})
            if (button->text().remove(u'&') == argument) {
                QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
                found = true;
            }
        if (!found)
            qWarning("no box with %s", qPrintable(argument));
    } else if (verb == QStringLiteral("file")) {
        QFileDialog* dialog = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<QFileDialog*>(widget); shown && shown->isVisible())
                dialog = shown;
        if (dialog) {
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(argument);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        } else {
            qWarning("no file dialog");
        }
    } else if (verb == QStringLiteral("shot")) {
        QGuiApplication::primaryScreen()->grabWindow(0).save(argument);
    } else if (verb == QStringLiteral("window")) {
        if (QWidget* window = named(QStringLiteral("FinancialYear")))
            window->grab().save(argument);
    } else if (verb == QStringLiteral("press") || verb == QStringLiteral("tip")) {
        QWidget* window = named(QStringLiteral("FinancialYear"));
        const QPoint at(argument.section(u' ', 0, 0).toInt(), argument.section(u' ', 1, 1).toInt());
        QWidget* target = window ? window->childAt(at) : nullptr;
        if (target) {
            const QPoint local = target->mapFrom(window, at);
            const QPoint global = target->mapToGlobal(local);
            if (verb == QStringLiteral("tip")) {
                QHelpEvent help(QEvent::ToolTip, local, global);
                QApplication::sendEvent(target, &help);
            } else {
                for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                    QMouseEvent mouse(type, QPointF(local), QPointF(global), Qt::LeftButton,
                                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                      Qt::NoModifier);
                    QApplication::sendEvent(target, &mouse);
                }
            }
        } else {
            qWarning("nothing at %d, %d", at.x(), at.y());
        }
    } else if (verb == QStringLiteral("scroll")) {
        if (auto* grid = qobject_cast<QAbstractScrollArea*>(named(QStringLiteral("Grd")))) {
            grid->horizontalScrollBar()->setValue(argument.section(u' ', 0, 0).toInt());
            grid->verticalScrollBar()->setValue(argument.section(u' ', 1, 1).toInt());
        } else {
            qWarning("no grid");
        }
    } else if (verb == QStringLiteral("quit")) {
        QCoreApplication::exit(0);
        return;
    }
    QTimer::singleShot(delay, next);
}

void startScript()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    steps = qEnvironmentVariable("FYEAR_SHOT_SCRIPT").split(u';', Qt::SkipEmptyParts);
    QTimer::singleShot(500, next);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startScript)

int main(int argc, char** argv)
{
    return fyear::runApplication(argc, argv);
}
