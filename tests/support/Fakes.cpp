/*
 * Implements the scripted fakes. The settings store is a case-blind map. The dialogs record each
 * showing and answer from queues. The program logs busy changes and lock waits. The database's
 * connections log every call into one shared DatabaseLog and answer queries from its results
 * table. Every FakeConnection of a FakeDatabase reads the same fault switches and counters, so a
 * test arms them on the database and they hit whichever connection comes next. A connection must
 * be opened before execute or openRecordSet, or it throws as a closed object does.
 */
#include "support/Fakes.h"

#include "platform/RunTimeError.h"

namespace fyear::test {

// The three parts are joined with newlines and case-folded, so (App, Sect, Key) and (app, SECT,
// key) reach the same entry.
QString MemorySettingsStore::address(const QString& application, const QString& section, const QString& key)
{
    // Names match without regard to case, as in the real stores.
    return (application + u'\n' + section + u'\n' + key).toCaseFolded();
}

QString MemorySettingsStore::value(const QString& application, const QString& section,
                                   const QString& key) const
{
    // The switch stays set, so every read throws until the test clears it.
    if (failReads)
        throw RunTimeError(ErrorNumber::PathFileAccessError, QStringLiteral("Simulated settings failure"));
    return values_.value(address(application, section, key));
}

void MemorySettingsStore::setValue(const QString& application, const QString& section,
                                   const QString& key, const QString& value)
{
    // Checked before the map is touched, so a failed write leaves the old value in place.
    if (failWrites)
        throw RunTimeError(ErrorNumber::PathFileAccessError, QStringLiteral("Simulated settings failure"));
    values_[address(application, section, key)] = value;
}

int ScriptedDialogs::messageBox(const QString& text, MsgStyle style, const QString& caption)
{
    ShownDialog d{ShownDialog::Message, text, style, caption.isEmpty() ? ApplicationTitle : caption};
    shown << d;
    if (onShow)
        onShow(d);
    // Only a style whose buttons are Yes/No takes an answer from the queue, and an empty queue
    // answers No; every other style answers Ok without touching the queue.
    if (buttonsOf(style) == MsgStyle::YesNo)
        return answers.isEmpty() ? MsgAnswer::No : answers.dequeue();
    return MsgAnswer::Ok;
}

QString ScriptedDialogs::inputBox(const QString& prompt, const QString& caption, const QString&)
{
    ShownDialog d{ShownDialog::Input, prompt, MsgStyle::OkOnly, caption.isEmpty() ? ApplicationTitle : caption};
    shown << d;
    if (onShow)
        onShow(d);
    return inputs.isEmpty() ? QString() : inputs.dequeue();
}

FileChoice ScriptedDialogs::chooseFile(const QString& preset)
{
    // A file dialog has no caption, so the preset is recorded as the text and the caption stays
    // empty.
    ShownDialog d{ShownDialog::File, preset, MsgStyle::OkOnly, QString()};
    shown << d;
    if (onShow)
        onShow(d);
    return files.isEmpty() ? FileChoice{} : files.dequeue();
}

QString ScriptedDialogs::chooseFolder(const QString& caption, const QString& start)
{
    ShownDialog d{ShownDialog::Folder, start, MsgStyle::OkOnly, caption.isEmpty() ? ApplicationTitle : caption};
    shown << d;
    if (onShow)
        onShow(d);
    return folders.isEmpty() ? QString() : folders.dequeue();
}

QString ScriptedDialogs::chooseExistingFile(const QString& caption, const QString& start)
{
    ShownDialog d{ShownDialog::ExistingFile, start, MsgStyle::OkOnly, caption.isEmpty() ? ApplicationTitle : caption};
    shown << d;
    if (onShow)
        onShow(d);
    return existingFiles.isEmpty() ? QString() : existingFiles.dequeue();
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const auto& d : shown)
        out << d.text;
    return out;
}

void FakeProgram::processEvents()
{
    ++eventsProcessed;
    if (onProcessEvents)
        onProcessEvents();
}

void FakeProgram::setBusy(bool b)
{
    busy = b;
    busyChanges << b;
}

void FakeProgram::lockWaitStarted(const QString& databaseFile)
{
    lockWaits << QStringLiteral("started ") + databaseFile;
}

void FakeProgram::lockWaitGoesOn()
{
    // Repeats within a run are dropped: started, goes on, goes on, ended is logged as "started F",
    // "goes on", "ended".
    if (lockWaits.isEmpty() || lockWaits.last() != QStringLiteral("goes on"))
        lockWaits << QStringLiteral("goes on");
}

void FakeProgram::lockWaitEnded()
{
    lockWaits << QStringLiteral("ended");
}

namespace {

class FakeConnection : public Connection {
public:
    // Counts live connections, so a test can check that each one made was destroyed.
    explicit FakeConnection(FakeDatabase& db) : db_(db) { ++db_.connectionsAlive; }
    ~FakeConnection() override { --db_.connectionsAlive; }

    void open(const QString& cs) override
    {
        db_.log.calls << QStringLiteral("open ") + cs;
        // The count grows before the check, so a failed open counts too. With failOpenAfter 1, the
        // first open succeeds and the second and each later matching one throws, since failOpen
        // stays set.
        const int ordinal = ++db_.opens;
        if (db_.failOpen && ordinal > db_.failOpenAfter
            && (db_.failOpenIf.isEmpty() || cs.contains(db_.failOpenIf)))
            throw RunTimeError(db_.failOpenNumber, *db_.failOpen);
        open_ = true;
    }
    void close() override
    {
        db_.log.calls << QStringLiteral("close");
        open_ = false;
    }
    bool isOpen() const override { return open_; }
    void setConnectionTimeout(int s) override { db_.log.calls << QStringLiteral("connectionTimeout %1").arg(s); }
    void setCommandTimeout(int s) override { db_.log.calls << QStringLiteral("commandTimeout %1").arg(s); }

    void execute(const QString& sql) override
    {
        db_.log.calls << QStringLiteral("execute ") + sql;
        // Logged before the open check, so the log also shows statements tried on a closed
        // connection.
        requireOpen();
        maybeFail(sql);
    }
    RecordSet openRecordSet(const QString& sql) override
    {
        db_.log.calls << QStringLiteral("query ") + sql;
        requireOpen();
        maybeFail(sql);
        // Queries match by exact text; one with no entry in results throws rather than answering
        // empty.
        if (!db_.results.contains(sql))
            throw RunTimeError(ErrorNumber::DatabaseError, QStringLiteral("Unscripted query: ") + sql);
        return db_.results.value(sql);
    }
    // Transactions are only logged; a rollback undoes nothing.
    void beginTransaction() override { db_.log.calls << QStringLiteral("begin"); }
    void commit() override { db_.log.calls << QStringLiteral("commit"); }
    void rollback() override { db_.log.calls << QStringLiteral("rollback"); }

private:
    void requireOpen() const
    {
        if (!open_)
            throw RunTimeError(ErrorNumber::OperationNotAllowed,
                               QStringLiteral("Operation is not allowed when the object is closed."));
    }
    void maybeFail(const QString& sql) const
    {
        // An empty failStatementContaining turns the switch off; when set, it fails every matching
        // statement, not only the first.
        if (!db_.failStatementContaining.isEmpty() && sql.contains(db_.failStatementContaining))
            throw RunTimeError(db_.failNumber, db_.failDescription);
    }

    FakeDatabase& db_;
    bool open_ = false;
};

} // namespace

std::unique_ptr<Connection> FakeDatabase::createConnection()
{
    ++connectionsCreated;
    log.calls << QStringLiteral("create");
    return std::make_unique<FakeConnection>(*this);
}

bool FakeDatabase::copyDatabaseFile(const QString& source, const QString& target)
{
    if (!files)
        throw RunTimeError(ErrorNumber::EngineNotRegistered, QStringLiteral("FakeDatabase has no file system"));
    // A target taken by a file or a folder answers false without copying.
    if (files->fileExists(target) || files->folderExists(target))
        return false;
    files->copyFile(source, target);
    return true;
}

QStringList FakeDatabase::executed() const
{
    QStringList out;
    for (const QString& c : log.calls)
        if (c.startsWith(QStringLiteral("execute ")))
            out << c.mid(8);
    return out;
}

} // namespace fyear::test
