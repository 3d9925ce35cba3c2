#pragma once

#include <QString>

namespace fyear::fuzz::InstallationPaths {

// Where an installation keeps the files the targets write, appended to the
// program folder as the program appends them (its own list is private to the
// environment library).
inline const QString PathFile = QStringLiteral("\\Layouts\\MivraPath.txt");
inline const QString TypeFile = QStringLiteral("\\Layouts\\DBType.dll");
inline const QString SettingsNumberFile = QStringLiteral("\\Report\\DatabaseType.dll");
inline const QString LoginFile = QStringLiteral("/Layouts/DBID.dll");
inline const QString DatabaseFile = QStringLiteral("\\Data.mdb");
// The folders the program creates before it connects, and the backup window's.
inline const QString WorkingFolders[] = {QStringLiteral("\\temp"), QStringLiteral("\\Images"),
                                         QStringLiteral("\\temp\\All"), QStringLiteral("\\Layouts"),
                                         QStringLiteral("\\Report")};

} // namespace fyear::fuzz::InstallationPaths
