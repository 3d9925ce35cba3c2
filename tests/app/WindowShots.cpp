// Not a test: takes screenshots of the program's windows for the
// documentation. Runs the whole program (as the window module does) with a
// script of steps from FYEAR_SHOT_SCRIPT, separated by ";":
//   wait MS          let the program run
//   click NAME       press the button of that object name
//   answer TEXT      press the button of the message box up now ("Yes", "No", "OK")
//   file PATH        choose PATH in the file dialog up now
//   shot FILE        save the screen (an Xvfb display) as FILE
//   window FILE      save the main window alone as FILE
//   quit             end the program
#include "app/Application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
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
