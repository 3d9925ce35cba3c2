#pragma once

#include "platform/SettingsStore.h"

#include <QString>

namespace fyear {

// The per-user settings on Windows, where the installations' programs have
// always kept them: one string value per key, in the current user's part of
// the registry, under the key defaultRoot() names, then <application> and
// <section>. An existing installation's settings are found where they
// already are, and an operator edits them with the registry editor. The registry matches key and value
// names without regard to case, as the file-based store does on Linux.
class RegistrySettingsStore : public SettingsStore {
public:
    // The key under HKEY_CURRENT_USER that holds one key per application.
    static QString defaultRoot();

    // Where the settings are, as the program's help says it, and where its
    // manual is.
    static QString placeForHelp();
    static QString manualForHelp();

    // root: a key under HKEY_CURRENT_USER (tests pass a key of their own);
    // empty means defaultRoot().
    explicit RegistrySettingsStore(QString root = {});

    // The key of a section, under HKEY_CURRENT_USER.
    QString sectionKey(const QString& application, const QString& section) const;

    // Throws RunTimeError 5 for an empty application, section or key, 75 when
    // the value exists but is not text or cannot be read.
    QString value(const QString& application, const QString& section,
                  const QString& key) const override;
    // Creates the keys when missing. Throws RunTimeError 5 for an empty name,
    // 75 when the registry cannot be written.
    void setValue(const QString& application, const QString& section,
                  const QString& key, const QString& value) override;

private:
    QString root_;
};

} // namespace fyear
