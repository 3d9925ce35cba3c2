#include "app/WindowModule.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <algorithm>

namespace fyear::WindowModule {

namespace {

// The loader's reason on one line.
QString oneLine(QString text)
{
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text.trimmed();
}

} // namespace

QStringList places(const QString& executableFolder)
{
    // Both are set by the build: the module's file name on this system, and
    // the module's installed folder relative to the installed executable's.
    const QString file = QStringLiteral(FYEAR_WINDOW_MODULE_FILE);
    const QDir folder(executableFolder);
    return {QDir::cleanPath(folder.filePath(file)),
            QDir::cleanPath(folder.filePath(QStringLiteral(FYEAR_WINDOW_MODULE_INSTALLED_FOLDER "/") + file))};
}

Loaded load(const QStringList& places)
{
    Loaded loaded;
    if (places.isEmpty()) {
        loaded.error = QStringLiteral("no place to look for the window module");
        return loaded;
    }
    const auto existing = std::find_if(places.begin(), places.end(), [](const QString& place) {
        return QFileInfo::exists(place);
    });
    if (existing == places.end()) {
        // The loader would try other names of its own and report the last;
        // the places looked in are what helps.
        loaded.path = places.last();
        QStringList others;
        for (const QString& place : places.first(places.size() - 1))
            others << QDir::toNativeSeparators(place);
        loaded.error = QStringLiteral("cannot load the window module %1: no such file")
                           .arg(QDir::toNativeSeparators(loaded.path));
        if (!others.isEmpty())
            loaded.error += QStringLiteral(" (nor %1)").arg(others.join(QStringLiteral(", ")));
        return loaded;
    }
    loaded.path = *existing;
    QLibrary library(loaded.path);
    // Every symbol is bound now, so that a module built against other
    // libraries fails here, with the loader's reason, rather than later.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load()) {
        loaded.error = QStringLiteral("cannot load the window module %1: %2")
                           .arg(QDir::toNativeSeparators(loaded.path), oneLine(library.errorString()));
        return loaded;
    }
    loaded.entry = reinterpret_cast<Entry>(library.resolve(EntryName));
    if (!loaded.entry)
        loaded.error = QStringLiteral("the window module %1 has no entry %2: %3")
                           .arg(QDir::toNativeSeparators(loaded.path), QLatin1String(EntryName),
                                oneLine(library.errorString()));
    return loaded;
}

} // namespace fyear::WindowModule
