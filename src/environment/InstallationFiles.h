#pragma once

#include <QString>

namespace fyear::InstallationFiles {

// Where an installation keeps what this program reads, writes and creates.
// Each literal is appended directly to the program folder; the separators are
// those the installations have always used, and both kinds work everywhere.

inline const QString PathFile = QStringLiteral("\\Layouts") + QStringLiteral("\\MivraPath.txt");
inline const QString TypeFile = QStringLiteral("\\Layouts\\DBType.dll");
inline const QString SettingsNumberFile = QStringLiteral("\\Report\\DatabaseType.dll");
inline const QString LoginFile = QStringLiteral("/Layouts/DBID.dll");
// The Access database, appended to whichever folder holds it.
inline const QString DatabaseFile = QStringLiteral("\\Data.mdb");

// Created when missing, in this order, before every database connection.
inline const QString WorkingFolders[] = {QStringLiteral("\\temp"), QStringLiteral("\\Images"),
                                         QStringLiteral("\\temp\\All"), QStringLiteral("\\Layouts")};
// Of those, the ones that must not stay hidden.
inline const QString VisibleFolders[] = {QStringLiteral("\\temp"), QStringLiteral("\\temp\\All")};

} // namespace fyear::InstallationFiles
