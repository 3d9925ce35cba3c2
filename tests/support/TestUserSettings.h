#pragma once

// The per-user settings of a test's own, where the program it starts (or the
// real services it builds) reads them, so that no two tests share settings
// and none touches the user's. A test names them by a folder of its own:
// - on Linux the folder is the root of the INI files, named to the program
//   by XDG_CONFIG_HOME;
// - on Windows the settings are in the registry: the tests' program
//   (fyear_under_test, support/ProgramUnderTest.cpp) runs with a key made
//   from the folder's path standing for HKEY_CURRENT_USER, named by
//   FYEAR_TEST_USER_KEY, so it keeps them under that key's own
//   "Software\VB and VBA Program Settings"; the test removes the key when it
//   ends (removeUserSettings), as its temporary folder goes on Linux.

#include "platform/local/UserSettingsStore.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QString>

namespace fyear::test {

// The environment variable that names a test's settings to the program.
inline QString userSettingsVariable()
{
#ifdef Q_OS_WIN
    return QString::fromLatin1(UserKeyVariable);
#else
    return QStringLiteral("XDG_CONFIG_HOME");
#endif
}

// What that variable holds for the settings named by folder: on Windows the
// key that stands for HKEY_CURRENT_USER.
inline QString userSettingsVariableValue(const QString& folder)
{
#ifdef Q_OS_WIN
    QString name = QDir::cleanPath(folder);
    name.replace(u'/', u'_').replace(u'\\', u'_').replace(u':', u'_');
    return QStringLiteral("Software\\fyear tests\\") + name;
#else
    return folder;
#endif
}

// The settings store's root for the settings named by folder, as a test
// hands it to the real services it builds (RealServices).
inline QString userSettingsRoot(const QString& folder)
{
#ifdef Q_OS_WIN
    return userSettingsVariableValue(folder) + u'\\' + RegistrySettingsStore::defaultRoot();
#else
    return folder;
#endif
}

// The settings named by folder, as the program sees them.
inline UserSettingsStore userSettingsAt(const QString& folder)
{
    return UserSettingsStore(userSettingsRoot(folder));
}

// Gives a program started with env the settings named by folder; an empty
// folder leaves it the settings of the user it runs as.
inline void useUserSettings(QProcessEnvironment& env, const QString& folder)
{
    if (folder.isEmpty())
        env.remove(userSettingsVariable());
    else
        env.insert(userSettingsVariable(), userSettingsVariableValue(folder));
}

// Removes the settings named by folder where its temporary folder does not
// take them away (the registry key on Windows).
inline void removeUserSettings(const QString& folder)
{
#ifdef Q_OS_WIN
    if (!folder.isEmpty())
        removeRegistryKey(userSettingsVariableValue(folder));
#else
    Q_UNUSED(folder);
#endif
}

} // namespace fyear::test
