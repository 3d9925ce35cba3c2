#pragma once

// Scripted stand-ins for the platform services, for logic tests.

#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/Program.h"
#include "platform/RunTimeError.h"
#include "platform/SettingsStore.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QQueue>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace fyear::test {

// Settings in memory. Application, section and key match without regard to
// case, as in IniSettingsStore and the registry (SettingsStoreTest holds both
// to one contract).
class MemorySettingsStore : public SettingsStore {
public:
    QString value(const QString& application, const QString& section, const QString& key) const override;
    void setValue(const QString& application, const QString& section, const QString& key,
                  const QString& value) override;
    bool failReads = false; // value() throws RunTimeError 75, as an unreadable file does
    bool failWrites = false; // setValue() throws RunTimeError 75, as an unwritable file does
private:
    static QString address(const QString& application, const QString& section, const QString& key);
    QMap<QString, QString> values_;
};

class FakeClock : public Clock {
public:
    explicit FakeClock(QDateTime now = QDateTime(QDate(2026, 12, 8), QTime(20, 33, 7))) : now_(now) {}
    QDateTime now() const override { return now_; }
    void set(const QDateTime& now) { now_ = now; }
private:
    QDateTime now_;
};

// One message box, prompt or file dialog as it was shown.
struct ShownDialog {
    enum Kind { Message, Input, File, Folder, ExistingFile } kind = Message;
    QString text;     // message text, prompt, the file dialog's preset or the folder dialog's start
    MsgStyle style = MsgStyle::OkOnly;
    QString caption;  // as shown: an empty caption becomes ApplicationTitle
};

// Records every dialog and answers from queues. Unscripted answers: OK for
// OK-only boxes, No for Yes/No boxes, Cancel ("") for prompts, file and
// folder dialogs.
class ScriptedDialogs : public Dialogs {
public:
    int messageBox(const QString& text, MsgStyle style, const QString& caption) override;
    QString inputBox(const QString& prompt, const QString& caption, const QString& defaultText) override;
    FileChoice chooseFile(const QString& preset) override;
    QString chooseFolder(const QString& caption, const QString& start) override;
    QString chooseExistingFile(const QString& caption, const QString& start) override;

    QQueue<int> answers;          // for Yes/No boxes
    QQueue<QString> inputs;       // for prompts
    QQueue<FileChoice> files;     // for file dialogs
    QQueue<QString> folders;      // for folder dialogs
    QQueue<QString> existingFiles; // for dialogs that choose an existing file
    QList<ShownDialog> shown;
    // Runs when a dialog is shown, before it answers (to look at the state then).
    std::function<void(const ShownDialog&)> onShow;

    QStringList texts() const;    // the texts of everything shown, in order
};

class FakeProgram : public Program {
public:
    explicit FakeProgram(QString folder = QStringLiteral("C:\\Prog")) : folder_(std::move(folder)) {}
    QString programFolder() const override { return folder_; }
    void setProgramFolder(QString folder) { folder_ = std::move(folder); }
    void processEvents() override;
    void setBusy(bool busy) override;
    // Each lock wait as "started FILE", "goes on" and "ended", in order
    // ("goes on" once for a run of them).
    void lockWaitStarted(const QString& databaseFile) override;
    void lockWaitGoesOn() override;
    void lockWaitEnded() override;

    int eventsProcessed = 0;
    QStringList lockWaits;
    QList<bool> busyChanges;
    bool busy = false;
    std::function<void()> onProcessEvents; // runs inside processEvents()
private:
    QString folder_;
};

// What a FakeConnection did; shared by every connection of a FakeDatabase.
struct DatabaseLog {
    QStringList calls; // "open <string>", "execute <sql>", "query <sql>", "close", ...
};

// A scripted database: queries answer from a table of results; statements are
// recorded. Fault switches make the next matching call throw.
class FakeDatabase : public ConnectionFactory {
public:
    std::unique_ptr<Connection> createConnection() override;

    // The result of a query text (exact match); an unscripted query throws.
    QMap<QString, RecordSet> results;
    // Open throws with this description when set (and the string contains failOpenIf).
    std::optional<QString> failOpen;
    QString failOpenIf;
    int failOpenNumber = ErrorNumber::DatabaseError; // the number of that error
    int failOpenAfter = 0; // opens that still succeed before failOpen applies
    int opens = 0;         // open calls so far
    // A statement or query containing this text throws with failDescription.
    QString failStatementContaining;
    QString failDescription = QStringLiteral("Simulated database failure");
    int failNumber = ErrorNumber::DatabaseError; // the number of that error

    // copyDatabaseFile copies within this file system, as a plain copy does
    // (its fault switches apply); a name taken (file or folder) is false.
    bool copyDatabaseFile(const QString& source, const QString& target) override;
    FileSystem* files = nullptr;

    DatabaseLog log;
    int connectionsCreated = 0;
    int connectionsAlive = 0;
    QStringList executed() const; // the statements executed, in order
};

} // namespace fyear::test

#include "platform/RegionalSettings.h"
#include "platform/Services.h"
#include "support/MemoryFileSystem.h"

namespace fyear::test {

// Every fake service in one place, for a test fixture.
struct FakeServices {
    MemoryFileSystem files;
    MemorySettingsStore settings;
    FakeClock clock;
    RegionalSettings regional;
    ScriptedDialogs dialogs;
    FakeProgram program;
    FakeDatabase database;

    FakeServices() { database.files = &files; }
    Services services() { return Services{files, settings, clock, regional, dialogs, program, database}; }
};

} // namespace fyear::test
