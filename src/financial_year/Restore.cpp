#include "financial_year/Restore.h"

#include "environment/BackupText.h"
#include "environment/ConnectionStrings.h"
#include "environment/InstallationService.h"
#include "financial_year/FinancialYearTable.h"
#include "financial_year/RolloverStatements.h"
#include "platform/Connection.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RunTimeError.h"

namespace fyear {

namespace {

// How many numbered names a kept copy tries before it gives up.
constexpr int KeptNameAttempts = 1000;

QString shown(const QString& path)
{
    return paths::shownPath(path);
}

// A description on the one line of a message.
QString oneLine(QString description)
{
    description.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    description.replace(u'\r', u' ');
    description.replace(u'\n', u' ');
    return description.trimmed();
}

RestoreResult result(RestoreOutcome outcome, const QString& message, const QString& kept = QString())
{
    return RestoreResult{outcome, message, kept};
}

// The name of the kept copy: stamp and data file's name, numbered from the
// second attempt on ("01042025102030_2_Data.mdb").
QString keptName(const RestorePlan& plan, int attempt)
{
    const QString stamp = attempt == 1 ? plan.stamp : plan.stamp + QString::number(attempt) + u'_';
    return RolloverStatements::accessBackupPath(plan.dataFile, stamp);
}

QString folderOf(const QString& path)
{
    return paths::parentFolderName(paths::normalized(path));
}

} // namespace

Restore::Restore(InstallationService& service) : service_(service) {}

RestorePlan Restore::plan(const QString& file, const QDateTime& now) const
{
    const InstallationDetails& installation = service_.installation();
    const FileSystem& files = service_.services().files;
    RestorePlan plan;
    plan.file = file;
    plan.access = installation.kind == DatabaseKind::AccessFile;
    if (plan.access) {
        plan.dataFile = installation.dataPath;
        plan.stamp = RolloverStatements::backupStamp(now);
        // The name as it is free now; run claims it.
        if (files.fileExists(plan.dataFile)) {
            int attempt = 1;
            while (files.fileExists(keptName(plan, attempt)))
                ++attempt;
            plan.keptCopy = keptName(plan, attempt);
        }
        // A link at the data file's name is kept: the file it names is the
        // one restored, and the backup is checked beside that file.
        plan.restoredFile = files.resolvedPath(plan.dataFile);
        if (plan.restoredFile.isEmpty())
            plan.restoredFile = plan.dataFile;
        plan.staged = plan.restoredFile + QStringLiteral(".restoring");
        plan.keeping = plan.dataFile + QStringLiteral(".keeping");
        return plan;
    }
    plan.database = installation.databaseName;
    const Login& login = installation.login;
    plan.connection = ConnectionStrings::withoutCredentials(
        backUpConnectionString(installation.serverName, ServerOwnDatabase, login.userId, login.password),
        {login.password}, {login.userId});
    plan.statement = restoreStatement(installation.databaseName, file);
    return plan;
}

std::optional<QString> Restore::contentRefusal(const QString& path, const QString& named)
{
    Services& services = service_.services();
    // Every page, by the engine's own check.
    if (const auto damaged = services.connections.checkDatabaseFile(path))
        return QStringLiteral("%1 is damaged (%2)").arg(named, oneLine(*damaged));
    // Opened as the installation opens its own data file, by the engine that
    // serves it, but read only: a backup is never changed by being looked at.
    std::unique_ptr<Connection> conn = services.connections.createConnection();
    try {
        conn->open(ConnectionStrings::accessReadOnly(path));
    } catch (const RunTimeError& error) {
        return QStringLiteral("%1 is not a database this installation can open (%2)")
            .arg(named, oneLine(error.description()));
    }
    RecordSet years;
    try {
        years = conn->openRecordSet(QStringLiteral("Select * From FinancialYear"));
    } catch (const RunTimeError& error) {
        return QStringLiteral("%1 has no FinancialYear table whose years can be read (%2)")
            .arg(named, oneLine(error.description()));
    }
    QStringList missing;
    for (const QString& column : FinancialYearTable::Columns) {
        if (!years.columns().contains(column, Qt::CaseInsensitive))
            missing << column;
    }
    if (!missing.isEmpty())
        return QStringLiteral("%1 has a FinancialYear table without the column %2")
            .arg(named, missing.join(QStringLiteral(", ")));
    if (years.recordCount() == 0)
        return QStringLiteral("%1 has no year in its FinancialYear table").arg(named);
    return std::nullopt;
}

std::optional<QString> Restore::refusal(const RestorePlan& plan)
{
    if (!plan.access)
        return std::nullopt;
    Services& services = service_.services();
    const QString named = shown(plan.file);
    if (plan.file.isEmpty() || !services.files.fileExists(plan.file))
        return QStringLiteral("%1 Not Found").arg(named);
    // The same file however it is named: another spelling, "." or "..", a link.
    if (services.files.sameFile(plan.file, plan.dataFile))
        return QStringLiteral("%1 is the data file itself").arg(named);
    return contentRefusal(plan.file, named);
}

RestoreResult Restore::run(const RestorePlan& plan)
{
    // The run's own connection must hold nothing that is about to be
    // replaced, and on a server it would keep the database in use.
    service_.closeConnection();
    if (const auto why = refusal(plan))
        return result(RestoreOutcome::Refused, *why + QStringLiteral(": nothing was restored."));
    return plan.access ? runAccess(plan) : runServer(plan);
}

RestoreResult Restore::runAccess(const RestorePlan& plan)
{
    Services& services = service_.services();
    FileSystem& files = services.files;
    const QString dataFolder = folderOf(plan.dataFile);
    const QString restoredFolder = folderOf(plan.restoredFile);
    const auto failed = [](const QString& what, const RunTimeError& error, const QString& after) {
        return result(RestoreOutcome::Failed,
                      QStringLiteral("%1 (%2): %3").arg(what, oneLine(error.description()), after));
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
                                  .arg(shown(plan.dataFile), oneLine(error.description())));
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
            keeping->sync();
            for (int attempt = 1; kept.isEmpty() && attempt <= KeptNameAttempts; ++attempt) {
                if (keeping->place(keptName(plan, attempt), Placing::NoReplace))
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
        staged->sync();
    } catch (const RunTimeError& error) {
        return result(RestoreOutcome::Failed,
                      QStringLiteral("%1 could not be copied beside the data file (%2): the data file was not "
                                     "changed; %3.")
                          .arg(shown(plan.file), oneLine(error.description()), keptText),
                      kept);
    }
    if (const auto why = contentRefusal(staged->path(), shown(plan.file)))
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
                          .arg(shown(plan.file), oneLine(error.description()), keptText),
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
                          .arg(shown(plan.file), shown(plan.dataFile), oneLine(error.description()), keptText),
                      kept);
    }
    return result(RestoreOutcome::Restored,
                  QStringLiteral("Restored %1 over %2; %3.").arg(shown(plan.file), shown(plan.dataFile), keptText),
                  kept);
}

RestoreResult Restore::runServer(const RestorePlan& plan)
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
                              .arg(plan.database, oneLine(error.description())));
        return result(RestoreOutcome::Failed, QStringLiteral("The database %1 was not restored: %2")
                                                  .arg(plan.database, oneLine(error.description())));
    }
    return result(RestoreOutcome::Restored,
                  QStringLiteral("Restored the database %1 from %2.").arg(plan.database, plan.file));
}

} // namespace fyear
