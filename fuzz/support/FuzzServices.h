#pragma once

// Services for the fuzz targets: the machine's real file system under a
// program folder of the target's own, and stand-ins that record what the
// program shows, opens and executes, so that a target can check where the
// input it wrote ended up.

#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Program.h"
#include "platform/RegionalSettings.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/local/LocalFileSystem.h"

#include <QMap>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace fyear::fuzz {

// Stops the run with the property that did not hold; libFuzzer keeps the input.
[[noreturn]] void fail(const char* property, const QString& detail = QString());
#define FUZZ_CHECK(condition, detail)                                                                   \
    do {                                                                                                \
        if (!(condition))                                                                               \
            ::fyear::fuzz::fail(#condition, (detail));                                                  \
    } while (false)

// The input as text, byte by byte as the installation's files are written
// (each byte one character), or as UTF-8 when it is valid UTF-8.
QString latin1(const std::uint8_t* data, std::size_t size);
QString utf8(const std::uint8_t* data, std::size_t size);

// The program folder of this process (made once, under the temporary folder),
// holding the installation's usual folders.
const QString& programFolder();
// Writes bytes as the file at programFolder() + literal ("\Layouts\DBType.dll").
void writeInstallationFile(const QString& literal, const std::uint8_t* data, std::size_t size);
void removeInstallationFile(const QString& literal);

class RecordingDialogs : public Dialogs {
public:
    int messageBox(const QString& text, MsgStyle style, const QString& caption) override;
    QString inputBox(const QString& prompt, const QString& caption, const QString& defaultText) override;
    FileChoice chooseFile(const QString& preset) override;
    QString chooseFolder(const QString& caption, const QString& start) override;
    QString chooseExistingFile(const QString& caption, const QString& start) override;
    QStringList shown;
    QStringList inputs; // answers to prompts, first first; then Cancel
};

class FolderProgram : public Program {
public:
    QString programFolder() const override;
    void processEvents() override {}
    void setBusy(bool) override {}
    void lockWaitStarted(const QString&) override {}
    void lockWaitGoesOn() override {}
    void lockWaitEnded() override {}
};

class MemorySettings : public SettingsStore {
public:
    QString value(const QString& application, const QString& section, const QString& key) const override;
    void setValue(const QString& application, const QString& section, const QString& key,
                  const QString& value) override;
private:
    QMap<QString, QString> values_;
};

class FixedClock : public Clock {
public:
    QDateTime now() const override;
};

// Every connection opens (recording its string) and executes (recording the
// statement); queries answer nothing.
class RecordingDatabase : public ConnectionFactory {
public:
    std::unique_ptr<Connection> createConnection() override;
    // No target makes a backup; one that did would be told so.
    bool copyDatabaseFile(const QString& source, const QString& target) override;
    QStringList opened;
    QStringList executed;
};

struct FuzzServices {
    LocalFileSystem files;
    MemorySettings settings;
    FixedClock clock;
    RegionalSettings regional;
    RecordingDialogs dialogs;
    FolderProgram program;
    RecordingDatabase database;

    Services services() { return Services{files, settings, clock, regional, dialogs, program, database}; }
};

} // namespace fyear::fuzz
