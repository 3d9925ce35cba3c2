#include "financial_year/PlanExecutor.h"

#include "environment/BackupText.h"
#include "environment/InstallationService.h"
#include "financial_year/FinancialYearView.h"
#include "financial_year/Rollover.h"
#include "financial_year/RolloverPlan.h"
#include "financial_year/RolloverStatements.h"
#include "platform/Connection.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Program.h"
#include "platform/RunTimeError.h"

namespace fyear {

namespace {

[[noreturn]] void refuse(const QString& text)
{
    throw RunTimeError(ErrorKind::ChangedSinceListed, text);
}

// How many numbered names a restore's kept copy tries before it gives up.
constexpr int KeptNameAttempts = 1000;

QString shown(const QString& path)
{
    return paths::shownPath(path);
}

RestoreResult result(RestoreOutcome outcome, const QString& message, const QString& kept = QString())
{
    return RestoreResult{outcome, message, kept};
}

QString folderOf(const QString& path)
{
    return paths::parentFolderName(paths::normalized(path));
}

} // namespace

PlanExecutor::PlanExecutor(InstallationService& service) : service_(service) {}

PlanExecutor::~PlanExecutor() = default;

QString PlanExecutor::run(RolloverPlan plan, QString& tag, FinancialYearView& view)
{
    const InstallationDetails& installation = service_.installation();
    Connection& conn = service_.connection();
    // What the table showed when the plan was made already says no: nothing
    // is backed up for a year that will not be written.
    if (!plan.refusal.isEmpty())
        refuse(plan.refusal);

    const QString backup = backUp(plan);
    yield();

    // The operator sees where the backup was saved before the table changes.
    view.setLblmsgCaption(backupSavedText(installation.dataPath));
    service_.reporter().tell({.kind = Notice::Kind::BackupSaved, .path = installation.dataPath});
    yield();
    // The copy is on the disk before it has its name; the name's entry in
    // its folder is written now, before the table changes, so that a year
    // rolled over always has its backup on the disk under that name. The
    // server puts its own backups on the disk.
    if (plan.access)
        keepBackup(backup);

    tag = plan.next.row.Tag;

    conn.beginTransaction();
    try {
        checkStillNext(conn, plan);
        // The insert is written only now that the checks have read the
        // table: a value of many megabytes is then never held as its text
        // while the engine holds the value as it reads the checked row. The
        // rest needs only the rows' numbers and the new tag.
        QString insert = plan.insertStatement();
        plan.loadedActive = plan.loadedActive.key();
        plan.next.row = plan.next.row.key();
        conn.execute(insert);
        insert = QString();

        // When the server numbers the row, the row to keep active is the one
        // it made, whatever number that is.
        QString deactivate = plan.deactivate;
        if (plan.serverNumbered()) {
            const QString given = SQLResult(conn, RolloverStatements::IdentityQuery);
            const YearNumber keep = YearNumber::read(given);
            // Trust the number only when it names the row just written: the
            // update below leaves that row alone and no other.
            if (given.isEmpty() || keep == plan.loadedActive.SessionID
                || SQLResult(conn, RolloverStatements::tagQuery(given)) != plan.next.row.Tag)
                refuse(QStringLiteral("The new Financial Year's number could not be read back.\r\nNothing Updated."));
            if (keep != plan.next.row.SessionID)
                deactivate = RolloverStatements::deactivateStatement(plan.dialect, keep);
        }
        yield();

        conn.execute(deactivate);
        conn.commit();
    } catch (...) {
        try {
            conn.rollback();
        } catch (const RunTimeError&) {
            // The first failure is the one to report; a connection that broke
            // has rolled back on its own.
        }
        throw;
    }
    yield();

    service_.reporter().tell({.kind = Notice::Kind::Updated});
    return backup;
}

QString PlanExecutor::backUp(const RolloverPlan& plan)
{
    const InstallationDetails& installation = service_.installation();
    Services& services = service_.services();
    const Rollover names(service_);
    if (plan.access) {
        // One committed state of the database, whoever else writes to it,
        // under a name nothing held: a name taken since the plan, or a link
        // put there, is left as it is for the next number.
        QString target = plan.backup;
        for (int n = 2; !services.connections.copyDatabaseFile(installation.dataPath, target); ++n) {
            if (n > Rollover::LastBackupNumber)
                throw RunTimeError(ErrorKind::AlreadyExists,
                                   QStringLiteral("Every backup name up to %1 is taken.\r\nNothing Updated.")
                                       .arg(paths::shownPath(target)));
            target = names.backupName(true, Rollover::numberedStamp(plan.stamp, n));
        }
        return target;
    }
    std::unique_ptr<Connection> connection = services.connections.createConnection();
    connection->open(backUpConnectionString(installation.serverName, installation.databaseName,
                                            installation.login.userId, installation.login.password));
    connection->setCommandTimeout(NoTimeLimit);
    backupConnection_ = std::move(connection);
    // The embedded server never replaces a file under a backup's name, and
    // says so with FileAlreadyExists, having written nothing: another run
    // took the name since the plan was made, and this one takes the next.
    QString backup = plan.backup;
    QStringList statements = plan.backupStatements;
    for (int n = 2;; ++n) {
        try {
            for (const QString& statement : statements)
                backupConnection_->execute(statement);
            return backup;
        } catch (const RunTimeError& error) {
            if (error.kind() != ErrorKind::AlreadyExists || n > Rollover::LastBackupNumber)
                throw;
        }
        const QString stamp = Rollover::numberedStamp(plan.stamp, n);
        backup = names.backupName(false, stamp);
        statements = {backUpStatement(installation.databaseName, installation.dataPath,
                                      RolloverStatements::serverBackupFileName(stamp, installation.databaseName))};
    }
}

void PlanExecutor::keepBackup(const QString& copy)
{
    try {
        service_.services().files.flushFile(copy);
    } catch (const RunTimeError&) {
        // What the disk holds of it is not known: a backup that may be whole
        // or not is worse than none.
        discardBackup(copy);
        throw;
    }
}

void PlanExecutor::discardBackup(const QString& copy)
{
    try {
        service_.services().files.deleteFile(copy);
    } catch (const RunTimeError&) {
        // The copy's own failure is the one to report.
    }
}

void PlanExecutor::yield()
{
    service_.services().program.processEvents();
}

void PlanExecutor::checkStillNext(Connection& conn, const RolloverPlan& plan)
{
    const Rollover checks(service_);
    const std::optional<YearRow> active = Rollover::activeRow(conn, plan.lockedActiveQuery, plan.loadedActive);
    if (const auto why = checks.refusal(plan, active, std::nullopt))
        refuse(*why);
    const QString count = SQLResult(conn, plan.sessionCountQuery);
    if (const auto why = checks.refusal(plan, active, count))
        refuse(*why);
}

RestoreResult PlanExecutor::run(const RestorePlan& plan)
{
    // The run's own connection must hold nothing that is about to be
    // replaced, and on a server it would keep the database in use.
    service_.closeConnection();
    Restore checks(service_);
    if (const auto why = checks.refusal(plan))
        return result(RestoreOutcome::Refused, *why + QStringLiteral(": nothing was restored."));
    return plan.access ? restoreFile(plan, checks) : restoreServer(plan);
}

RestoreResult PlanExecutor::restoreFile(const RestorePlan& plan, Restore& checks)
{
    Services& services = service_.services();
    FileSystem& files = services.files;
    const QString dataFolder = folderOf(plan.dataFile);
    const QString restoredFolder = folderOf(plan.restoredFile);
    const auto failed = [](const QString& what, const RunTimeError& error, const QString& after) {
        return result(RestoreOutcome::Failed,
                      QStringLiteral("%1 (%2): %3").arg(what, Restore::oneLine(error.description()), after));
    };

    // The rollover's lock, for the whole restore: no program reads or writes
    // the data file meanwhile, and one that has it open in write-ahead mode
    // keeps the restore from starting.
    std::unique_ptr<LockedDatabaseFile> lock;
    const bool dataFileThere = files.fileExists(plan.dataFile);
    if (dataFileThere) {
        try {
            lock = services.connections.lockDatabaseFile(plan.restoredFile);
        } catch (const RunTimeError& error) {
            if (error.kind() == ErrorKind::InUse)
                return result(RestoreOutcome::Refused,
                              QStringLiteral("%1 is in use, so nothing was restored: close the window and every "
                                             "program that uses it, and try again (%2).")
                                  .arg(shown(plan.dataFile), Restore::oneLine(error.description())));
            // A file of another engine: only its own driver can lock it, and
            // the operator closes every program that uses it first.
            if (error.kind() != ErrorKind::EngineNotRegistered)
                return failed(QStringLiteral("The data file %1 could not be locked").arg(shown(plan.dataFile)), error,
                              QStringLiteral("nothing was restored."));
        }
    }

    // What an earlier run that was killed left behind: never a file under a
    // final name, but its copies under the restore's own names.
    for (const QString& leftover : {plan.staged, plan.keeping}) {
        try {
            if (files.fileExists(leftover))
                files.deleteFile(leftover);
        } catch (const RunTimeError&) {
            // Creating the file below says what stands in the way.
        }
    }

    // The copies are the operator's data as the data file is: whoever may
    // use the data file may put them back, whichever of the installation's
    // accounts made them (owner-only when there is no data file).
    const QFileDevice::Permissions dataFilePermissions = permissionsOfCopy(files.filePermissions(plan.restoredFile));

    // The data file as it stands, kept first: a restore that went wrong is
    // undone by restoring this copy. It takes its name only when it is whole
    // and on the disk.
    QString kept;
    if (dataFileThere) {
        const QString notKept = QStringLiteral("The data file could not be kept as a copy");
        try {
            std::optional<HeldFile> keeping = HeldFile::create(files, plan.keeping);
            if (!keeping)
                throw RunTimeError(ErrorKind::AlreadyExists,
                                   QStringLiteral("File already exists: %1").arg(shown(plan.keeping)));
            if (lock)
                lock->copyInto(files, *keeping);
            else
                keeping->copyFrom(plan.restoredFile);
            keeping->setPermissions(dataFilePermissions);
            keeping->sync();
            for (int attempt = 1; kept.isEmpty() && attempt <= KeptNameAttempts; ++attempt) {
                if (keeping->place(plan.keptName(attempt), Placing::NoReplace))
                    kept = keeping->path();
            }
            if (kept.isEmpty())
                throw RunTimeError(ErrorKind::AlreadyExists,
                                   QStringLiteral("File already exists: %1").arg(shown(plan.keptCopy)));
            files.syncFolder(dataFolder);
            keeping->keep();
        } catch (const RunTimeError& error) {
            return failed(notKept, error, QStringLiteral("nothing was restored."));
        }
    }
    const QString keptText = kept.isEmpty() ? QStringLiteral("there was no data file to keep")
                                            : QStringLiteral("the data file as it was is kept as %1").arg(shown(kept));

    // The backup is copied beside the file restored, on the disk, and checked
    // there: what is put in place is the copy this run made and looked at,
    // whatever happens to FILE meanwhile.
    std::optional<HeldFile> staged;
    try {
        staged = HeldFile::create(files, plan.staged);
        if (!staged)
            throw RunTimeError(ErrorKind::AlreadyExists,
                               QStringLiteral("File already exists: %1").arg(shown(plan.staged)));
        staged->copyFrom(plan.file);
        staged->setPermissions(dataFilePermissions);
        staged->sync();
    } catch (const RunTimeError& error) {
        return result(RestoreOutcome::Failed,
                      QStringLiteral("%1 could not be copied beside the data file (%2): the data file was not "
                                     "changed; %3.")
                          .arg(shown(plan.file), Restore::oneLine(error.description()), keptText),
                      kept);
    }
    if (const auto why = checks.contentRefusal(staged->path(), shown(plan.file)))
        return result(RestoreOutcome::Refused,
                      QStringLiteral("%1: the data file was not changed; %2.").arg(*why, keptText), kept);

    try {
        if (lock) {
            // In one transaction of the engine's own, on the disk when it
            // returns; the data file's own journal or log is the only one.
            lock->replaceWith(staged->path());
        } else {
            staged->place(plan.restoredFile, Placing::Replace);
            staged->keep();
        }
    } catch (const RunTimeError& error) {
        return result(RestoreOutcome::Failed,
                      QStringLiteral("%1 could not be put in place (%2): the data file was not changed; %3.")
                          .arg(shown(plan.file), Restore::oneLine(error.description()), keptText),
                      kept);
    }
    staged.reset();
    // Letting go of the lock moves a write-ahead log into the file and
    // removes it, as the last connection does; the folder then holds no
    // journal or log of the old file, and its names are on the disk.
    lock.reset();
    try {
        files.syncFolder(restoredFolder);
    } catch (const RunTimeError& error) {
        return result(RestoreOutcome::Failed,
                      QStringLiteral("%1 was put in place of %2, but the disk did not confirm it (%3); %4.")
                          .arg(shown(plan.file), shown(plan.dataFile), Restore::oneLine(error.description()), keptText),
                      kept);
    }
    return result(RestoreOutcome::Restored,
                  QStringLiteral("Restored %1 over %2; %3.").arg(shown(plan.file), shown(plan.dataFile), keptText),
                  kept);
}

RestoreResult PlanExecutor::restoreServer(const RestorePlan& plan)
{
    const InstallationDetails& installation = service_.installation();
    Services& services = service_.services();
    try {
        std::unique_ptr<Connection> connection = services.connections.createConnection();
        connection->open(backUpConnectionString(installation.serverName, ServerOwnDatabase,
                                                installation.login.userId, installation.login.password));
        connection->setCommandTimeout(NoTimeLimit);
        connection->execute(plan.statement);
    } catch (const RunTimeError& error) {
        if (error.kind() == ErrorKind::InUse)
            return result(RestoreOutcome::Refused,
                          QStringLiteral("The database %1 is in use, so it was not restored: close every program "
                                         "that uses it and try again (%2).")
                              .arg(plan.database, Restore::oneLine(error.description())));
        return result(RestoreOutcome::Failed, QStringLiteral("The database %1 was not restored: %2")
                                                  .arg(plan.database, Restore::oneLine(error.description())));
    }
    return result(RestoreOutcome::Restored,
                  QStringLiteral("Restored the database %1 from %2.").arg(plan.database, plan.file));
}

} // namespace fyear
