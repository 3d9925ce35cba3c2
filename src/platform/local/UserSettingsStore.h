#pragma once

#include <QtGlobal>

// The per-user settings store of this platform: the registry on Windows, one
// INI file per application elsewhere.
#ifdef Q_OS_WIN
#include "platform/local/RegistrySettingsStore.h"
namespace fyear {
using UserSettingsStore = RegistrySettingsStore;
}
#else
#include "platform/local/IniSettingsStore.h"
namespace fyear {
using UserSettingsStore = IniSettingsStore;
}
#endif
