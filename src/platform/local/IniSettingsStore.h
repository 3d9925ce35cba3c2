#pragma once

#include "platform/SettingsStore.h"

#include <QString>

namespace fyear {

// The per-user settings on Linux: one INI file per application name,
// <config root>/fyear/<application>.ini, where the config root is
// $XDG_CONFIG_HOME (default ~/.config). Inside, "[Section]" lines open a
// section and "Key=value" lines hold values; blank lines and lines starting
// with ";" or "#" are ignored. Application names (the file's name), sections
// and keys match without regard to case, so that a file edited by hand finds
// its settings however a name is capitalised.
//
// The files are meant to be edited by hand, so a value is taken literally up
// to the end of its line, blanks around it removed: "HOST\SQLEXPRESS" and
// "HOST,1433" read back unchanged (QSettings' own INI reader would drop the
// backslash and split at the comma). A value between double quotes keeps its
// blanks, with \" and \\ standing for " and \; that is also how values with
// outer blanks are written, so everything written reads back the same.
// Section and key names use QSettings' %XX escapes for characters outside
// letters, digits, "_", "-" and ".". Files are UTF-8.
class IniSettingsStore : public SettingsStore {
public:
    // configRoot: the folder that holds the "fyear" folder (tests pass a
    // temporary folder); empty means $XDG_CONFIG_HOME or ~/.config.
    // Where the settings are, as the program's help says it, and where its
    // manual is.
    static QString placeForHelp();
    static QString manualForHelp();

    explicit IniSettingsStore(QString configRoot = {});

    static QString defaultConfigRoot();
    // The file that holds the settings of application: an existing file
    // whose name matches without regard to case, else <application>.ini.
    QString filePath(const QString& application) const;

    // Throws RunTimeError 5 for an empty application, section or key, 75 when
    // the file exists but cannot be read.
    QString value(const QString& application, const QString& section,
                  const QString& key) const override;
    // Creates the folder and file when missing and rewrites the file through a
    // temporary one, keeping every other line as it was. Throws RunTimeError 5
    // for an empty name or a value with a line break, 75 when the file cannot
    // be written.
    void setValue(const QString& application, const QString& section,
                  const QString& key, const QString& value) override;

private:
    QString root_;
};

} // namespace fyear
