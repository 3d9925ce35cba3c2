/*
 * Wraps the real connection factory and file system so that one chosen step throws RunTimeError
 * instead of reaching the real service. Each FaultyConnection forwards every call to the
 * connection the real factory made. Before open, execute, openRecordSet and commit it asks its
 * factory first, so the switches live on the factory and are shared by all its connections.
 * FaultyFileSystem does the same for copies, flushes, renames, creates and the durable steps, and
 * remembers the path of each held file so beforeStep can name it. A fired switch disarms itself
 * and counts toward faultsFired.
 */
#include "support/FaultyConnectionFactory.h"

#include <utility>

namespace fyear::test {

// Forwards to the real connection once the factory's switches let a step pass.
class FaultyConnection : public Connection {
public:
    FaultyConnection(FaultyConnectionFactory& factory, std::unique_ptr<Connection> real)
        : factory_(factory), real_(std::move(real))
    {
    }

    void open(const QString& connectionString) override
    {
        // Checked before the real open, so a fired switch leaves the connection closed.
        factory_.beforeOpen();
        real_->open(connectionString);
    }
    void close() override { real_->close(); }
    bool isOpen() const override { return real_->isOpen(); }
    void setConnectionTimeout(int seconds) override { real_->setConnectionTimeout(seconds); }
    void setCommandTimeout(int seconds) override { real_->setCommandTimeout(seconds); }

    void execute(const QString& sql) override
    {
        factory_.beforeStatement(sql, true);
        real_->execute(sql);
    }
    RecordSet openRecordSet(const QString& sql) override
    {
        factory_.beforeStatement(sql, false);
        return real_->openRecordSet(sql);
    }
    void beginTransaction() override { real_->beginTransaction(); }
    void commit() override
    {
        factory_.beforeCommit();
        real_->commit();
    }
    void rollback() override { real_->rollback(); }

private:
    FaultyConnectionFactory& factory_;
    std::unique_ptr<Connection> real_;
};

FaultyConnectionFactory::FaultyConnectionFactory(ConnectionFactory& real) : real_(real) {}

std::unique_ptr<Connection> FaultyConnectionFactory::createConnection()
{
    // Every connection made holds this factory, so a switch armed after a connection was made
    // still applies to it.
    return std::make_unique<FaultyConnection>(*this, real_.createConnection());
}

void FaultyConnectionFactory::failNextOpen(InjectedFault fault)
{
    open_ = {true, std::move(fault)};
}

void FaultyConnectionFactory::failExecute(int nth, InjectedFault fault)
{
    // A count of zero or less leaves the switch off.
    nthExecute_ = {nth > 0, std::move(fault)};
    executesLeft_ = nth;
}

void FaultyConnectionFactory::failNextStatementStartingWith(const QString& start, InjectedFault fault, int skip)
{
    // A blank start leaves the switch off. The start is trimmed, as each statement is when
    // compared.
    startingWith_ = {!start.trimmed().isEmpty(), std::move(fault)};
    start_ = start.trimmed();
    startingWithToSkip_ = skip;
}

void FaultyConnectionFactory::failNextCommit(InjectedFault fault)
{
    commit_ = {true, std::move(fault)};
}

void FaultyConnectionFactory::failNextDatabaseCopy(InjectedFault fault)
{
    databaseCopy_ = {true, std::move(fault)};
}

bool FaultyConnectionFactory::copyDatabaseFile(const QString& source, const QString& target)
{
    // The fault fires before beforeDatabaseCopy, so the hook runs only for copies that go ahead.
    if (databaseCopy_.armed)
        fire(databaseCopy_);
    if (beforeDatabaseCopy)
        beforeDatabaseCopy(source, target);
    return real_.copyDatabaseFile(source, target);
}

void FaultyConnectionFactory::fire(Switch& sw)
{
    // Disarmed before throwing, so the steps after the failure run for real.
    sw.armed = false;
    ++fired_;
    throw RunTimeError(sw.fault.number, sw.fault.description);
}

void FaultyConnectionFactory::beforeOpen()
{
    if (open_.armed)
        fire(open_);
}

void FaultyConnectionFactory::beforeStatement(const QString& sql, bool isExecute)
{
    // The skip counter drops only on matching statements while armed. With start "INSERT" and skip
    // 1, the first insert passes (1 is not 0, and the counter becomes 0) and the second fires.
    if (startingWith_.armed && sql.trimmed().startsWith(start_, Qt::CaseInsensitive) && startingWithToSkip_-- == 0)
        fire(startingWith_);
    // Only execute() counts toward nth, and only while armed. With nth 2, the first execute takes
    // the count to 1 and the second to 0 and fails. A statement failed by the switch above throws
    // first and is not counted here.
    if (isExecute && nthExecute_.armed && --executesLeft_ == 0)
        fire(nthExecute_);
    // Reached only when no switch threw, so the hook sees just the statements that go on to the
    // real connection.
    if (beforeEachStatement)
        beforeEachStatement(sql);
}

void FaultyConnectionFactory::beforeCommit()
{
    if (commit_.armed)
        fire(commit_);
}

void FaultyFileSystem::arm(Switch& sw, InjectedFault fault, int skip)
{
    sw.armed = true;
    sw.skip = skip;
    sw.fault = std::move(fault);
}

void FaultyFileSystem::pass(Switch& sw)
{
    if (!sw.armed)
        return;
    // With skip 2, the first two calls of that kind pass, each lowering skip, and the third
    // throws.
    if (sw.skip > 0) {
        --sw.skip;
        return;
    }
    sw.armed = false;
    ++fired_;
    throw RunTimeError(sw.fault.number, sw.fault.description);
}

void FaultyFileSystem::failNextCopy(InjectedFault fault, int skip)
{
    arm(copy_, std::move(fault), skip);
}

void FaultyFileSystem::failNextFlush(InjectedFault fault, int skip)
{
    arm(flush_, std::move(fault), skip);
}

void FaultyFileSystem::failNextRename(InjectedFault fault, int skip)
{
    arm(rename_, std::move(fault), skip);
}

void FaultyFileSystem::failNextCreate(InjectedFault fault, int skip)
{
    arm(create_, std::move(fault), skip);
}

void FaultyFileSystem::copyFile(const QString& source, const QString& target)
{
    pass(copy_);
    real_.copyFile(source, target);
}

void FaultyFileSystem::flushFile(const QString& path)
{
    pass(flush_);
    real_.flushFile(path);
}

void FaultyFileSystem::renameFile(const QString& source, const QString& target)
{
    pass(rename_);
    real_.renameFile(source, target);
}

bool FaultyFileSystem::createNewFile(const QString& path)
{
    pass(create_);
    return real_.createNewFile(path);
}

void FaultyFileSystem::failNext(Step which, int skip)
{
    // Create defaults to PathFileAccessError, every other step to PermissionDenied.
    InjectedFault fault{ErrorNumber::PermissionDenied, QStringLiteral("Injected failure")};
    if (which == Step::Create)
        fault.number = ErrorNumber::PathFileAccessError;
    failNext(which, std::move(fault), skip);
}

void FaultyFileSystem::failNext(Step which, InjectedFault fault, int skip)
{
    arm(steps_[which], std::move(fault), skip);
}

void FaultyFileSystem::skipNext(Step which, int skip)
{
    // A skip switch carries no fault; only syncFile and syncFolder consult it.
    arm(skips_[which], {}, skip);
}

bool FaultyFileSystem::skipped(Step which)
{
    Switch& sw = skips_[which];
    // As in pass(), skip counts down while armed; the first call after the skipped ones is the one
    // that does nothing.
    if (!sw.armed || sw.skip-- > 0)
        return false;
    sw.armed = false;
    ++fired_;
    return true;
}

void FaultyFileSystem::step(Step which, const QString& path)
{
    // A failing switch throws before beforeStep, so the hook never runs for a failed step.
    pass(steps_[which]);
    if (beforeStep)
        beforeStep(which, path);
}

std::optional<FileHandle> FaultyFileSystem::createFile(const QString& path)
{
    step(Step::Create, path);
    const std::optional<FileHandle> made = real_.createFile(path);
    // Only a file actually made is remembered, under its handle's id.
    if (made)
        heldPaths_[made->id] = path;
    return made;
}

void FaultyFileSystem::writeFile(FileHandle file, const QByteArray& bytes)
{
    // An id with no remembered path gives beforeStep an empty path.
    step(Step::Write, heldPaths_.value(file.id));
    real_.writeFile(file, bytes);
}

void FaultyFileSystem::copyIntoFile(FileHandle file, const QString& source)
{
    step(Step::Write, heldPaths_.value(file.id));
    real_.copyIntoFile(file, source);
}

void FaultyFileSystem::truncateFile(FileHandle file, qint64 size)
{
    step(Step::Truncate, heldPaths_.value(file.id));
    real_.truncateFile(file, size);
}

void FaultyFileSystem::setFilePermissions(FileHandle file, QFileDevice::Permissions permissions)
{
    step(Step::Permissions, heldPaths_.value(file.id));
    real_.setFilePermissions(file, permissions);
}

void FaultyFileSystem::syncFile(FileHandle file)
{
    step(Step::Sync, heldPaths_.value(file.id));
    // The step switch and hook come first; a skip then leaves out the real sync but still returns
    // normally.
    if (!skipped(Step::Sync))
        real_.syncFile(file);
}

bool FaultyFileSystem::placeFile(FileHandle file, const QString& name, Placing how)
{
    step(Step::Place, heldPaths_.value(file.id));
    const bool placed = real_.placeFile(file, name, how);
    // After a successful place, later steps on this handle report the new name.
    if (placed)
        heldPaths_[file.id] = name;
    return placed;
}

void FaultyFileSystem::closeFile(FileHandle file)
{
    // Closing and discarding are not steps, so no switch or hook applies; the handle's path is
    // forgotten first.
    heldPaths_.remove(file.id);
    real_.closeFile(file);
}

void FaultyFileSystem::discardFile(FileHandle file) noexcept
{
    heldPaths_.remove(file.id);
    real_.discardFile(file);
}

void FaultyFileSystem::syncFolder(const QString& folder)
{
    step(Step::SyncFolder, folder);
    if (!skipped(Step::SyncFolder))
        real_.syncFolder(folder);
}

} // namespace fyear::test
