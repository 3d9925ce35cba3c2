#include "platform/qt/WindowSystem.h"

#include <QByteArray>
#include <QTextStream>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fyear {

namespace {

// A message Qt wrote while the plug-in started, held back until it is known
// whether the start succeeded: a failed start shows one line, not Qt's
// advice to reinstall.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage>* heldMessages = nullptr;
int exitStatusWithoutDisplay = 1;

void holdWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The only fatal message of a start is the one that says no plug-in
    // could start: the process is ending, so it ends with the program's own
    // line and status rather than an abort.
    if (type == QtFatalMsg) {
        QTextStream(stderr) << noDisplayLine(DisplayVariables::ofEnvironment()) << '\n';
        std::fflush(stderr);
        std::_Exit(exitStatusWithoutDisplay);
    }
    heldMessages->push_back({type, QByteArray(context.category), text});
}

QString variable(const char* name)
{
    return qEnvironmentVariable(name);
}

} // namespace

DisplayVariables DisplayVariables::ofEnvironment()
{
    return {variable("QT_QPA_PLATFORM"), variable("DISPLAY"), variable("WAYLAND_DISPLAY")};
}

QString noDisplayLine(const DisplayVariables& variables)
{
    QString problem;
    if (!variables.platform.isEmpty())
        problem = QStringLiteral("the window system \"%1\" (QT_QPA_PLATFORM) cannot be started").arg(variables.platform);
    else if (!variables.display.isEmpty() && !variables.waylandDisplay.isEmpty())
        problem = QStringLiteral("neither the display \"%1\" nor the Wayland display \"%2\" can be reached")
                      .arg(variables.display, variables.waylandDisplay);
    else if (!variables.display.isEmpty())
        problem = QStringLiteral("the display \"%1\" cannot be reached").arg(variables.display);
    else if (!variables.waylandDisplay.isEmpty())
        problem = QStringLiteral("the Wayland display \"%1\" cannot be reached").arg(variables.waylandDisplay);
    else
        problem = QStringLiteral("no display is set (DISPLAY and WAYLAND_DISPLAY are empty)");
    return QStringLiteral("fyear: no window can be opened: %1; fyear --no-window runs without one.").arg(problem);
}

std::unique_ptr<QApplication> openApplication(int& argc, char** argv, int noDisplayStatus)
{
    std::vector<HeldMessage> held;
    heldMessages = &held;
    exitStatusWithoutDisplay = noDisplayStatus;
    previousHandler = qInstallMessageHandler(holdWhileStarting);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previousHandler);
    heldMessages = nullptr;
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        if (previousHandler)
            previousHandler(message.type, context, message.text);
        else
            QTextStream(stderr) << qFormatLogMessage(message.type, context, message.text) << '\n';
    }
    return app;
}

} // namespace fyear
