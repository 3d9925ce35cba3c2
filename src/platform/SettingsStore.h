#pragma once

#include <QString>

namespace fyear {

// The per-user program settings, addressed by application name, section and
// key (on Linux one INI file per application name, see IniSettingsStore).
// Called on the window thread.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The stored value, or "" when there is none. Throws RunTimeError when the
    // store exists but cannot be read.
    virtual QString value(const QString& application, const QString& section,
                          const QString& key) const = 0;
    // Stores a value; throws RunTimeError when the store cannot be written.
    virtual void setValue(const QString& application, const QString& section,
                          const QString& key, const QString& value) = 0;
};

// Names of the program's own settings.
namespace PlatformSettings {
inline const QString Application = QStringLiteral("fyear");
inline const QString RegionalSection = QStringLiteral("Regional");
inline const QString ShortDateKey = QStringLiteral("ShortDate");
inline const QString OdbcSection = QStringLiteral("Odbc");
inline const QString SqlServerDriverKey = QStringLiteral("SqlServerDriver");
// "require": a SQL Server login is sent only over an encrypted connection.
inline const QString SqlServerEncryptionKey = QStringLiteral("SqlServerEncryption");
inline const QString EmbeddedServersSection = QStringLiteral("EmbeddedServers");
}

} // namespace fyear
