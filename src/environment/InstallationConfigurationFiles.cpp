#include "environment/InstallationService.h"

#include "environment/ConfigurationText.h"
#include "environment/InstallationFiles.h"
#include "platform/FileSystem.h"
#include "platform/Program.h"
#include "platform/RunTimeError.h"

#include <QScopeGuard>

namespace fyear {

namespace {
const QString NoText = QStringLiteral("NoText");
}

std::optional<QString> InstallationService::readTextLine(const QString& path, int lineIndex)
{
    FileSystem& files = services_.files;
    if (!files.fileExists(path)) {
        reporter_.tell({.kind = Notice::Kind::FileNotFound, .path = path});
        return std::nullopt;
    }
    const QStringList lines = files.readLines(path);
    for (int i = 0; i <= lineIndex; ++i) {
        if (i >= lines.size())
            return NoText;
        if (i == lineIndex)
            return lines[i];
    }
    // A negative index asks for no line at all.
    return QString();
}

bool InstallationService::readType()
{
    const QString typeFile = programPath(InstallationFiles::TypeFile);
    if (!services_.files.fileExists(typeFile))
        return false;
    // A type file gone since it was looked for has had its message; its kind
    // is then the empty text, which no connection accepts.
    installation_.setType(trimSpaces(readTextLine(typeFile, 0).value_or(QString())));
    return true;
}

bool InstallationService::writeTextFile(const QString& path, const QString& value)
{
    // Saving the settings set number must never stop the connection that asked
    // for it, so every failure is shown and the run goes on.
    QString failure;
    bool failed = false;
    {
        // Opening and writing are one call of the file system, so the
        // hourglass goes up before both; it comes down however the call ends,
        // and before any message.
        Program& program = services_.program;
        program.setBusy(true);
        const auto pointerBack = qScopeGuard([&program] { program.setBusy(false); });
        try {
            services_.files.writeText(path, value + QStringLiteral("\r\n"));
        } catch (const RunTimeError& e) {
            failed = true;
            failure = e.description();
        }
    }
    if (failed)
        reporter_.tell({.kind = Notice::Kind::SettingsNumberNotSaved, .detail = failure});
    return !failed;
}

} // namespace fyear
