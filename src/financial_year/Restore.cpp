/*
 * Plans the putting back of a backup and judges whether a given file may be put back. plan reads
 * the installation's kind, paths and login from the service and fills a RestorePlan: for an
 * Access-style installation the data file, a kept-copy name free at that moment, the file restored
 * and the staging and keeping names beside them; for a server, the masked connection text and the
 * restore statement. refusal checks the backup's name and place, then hands it to contentRefusal,
 * which opens it read only. The service reference is the only state kept.
 */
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

QString shown(const QString& path)
{
    return paths::shownPath(path);
}

} // namespace

QString RestorePlan::keptName(int attempt) const
{
    // Attempt 1 uses the stamp as it stands; a later attempt adds its number and an underscore, so
    // stamp "X_" at attempt 3 becomes "X_3_" before the data file's name.
    const QString numbered = attempt == 1 ? stamp : stamp + QString::number(attempt) + u'_';
    return RolloverStatements::accessBackupPath(dataFile, numbered);
}

QString Restore::oneLine(QString description)
{
    // The pair is replaced first so that it gives one space, not two: "a\r\nb" becomes "a b", and
    // a lone \r or \n is then turned into a space as well.
    description.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    description.replace(u'\r', u' ');
    description.replace(u'\n', u' ');
    return description.trimmed();
}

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
            // Counts up from 1 until no file holds the name; with no data file at all, keptCopy
            // stays empty.
            int attempt = 1;
            while (files.fileExists(plan.keptName(attempt)))
                ++attempt;
            plan.keptCopy = plan.keptName(attempt);
        }
        // A link at the data file's name is kept: the file it names is the
        // one restored, and the backup is checked beside that file.
        plan.restoredFile = files.resolvedPath(plan.dataFile);
        // When no resolved name comes back, the data file's own name is used.
        if (plan.restoredFile.isEmpty())
            plan.restoredFile = plan.dataFile;
        // The staged copy sits beside the file restored, while the keeping name sits beside the
        // data file, which differ only when the data file is a link.
        plan.staged = plan.restoredFile + QStringLiteral(".restoring");
        plan.keeping = plan.dataFile + QStringLiteral(".keeping");
        return plan;
    }
    plan.database = installation.databaseName;
    const Login& login = installation.login;
    // The user id and password are passed so that they are masked in the connection text the plan
    // keeps.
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
        // A failure to open becomes a refusal line rather than a thrown error, with the engine's
        // description flattened to one line.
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
    // Columns are matched without regard to case, and every missing one is named, joined by ", ".
    for (const QString& column : FinancialYearTable::Columns) {
        if (!years.columns().contains(column, Qt::CaseInsensitive))
            missing << column;
    }
    if (!missing.isEmpty())
        return QStringLiteral("%1 has a FinancialYear table without the column %2")
            .arg(named, missing.join(QStringLiteral(", ")));
    // A table with its columns but no rows is still refused.
    if (years.recordCount() == 0)
        return QStringLiteral("%1 has no year in its FinancialYear table").arg(named);
    return std::nullopt;
}

std::optional<QString> Restore::refusal(const RestorePlan& plan)
{
    // A server judges its own backups, so nothing is checked here for one.
    if (!plan.access)
        return std::nullopt;
    Services& services = service_.services();
    const QString named = shown(plan.file);
    // An empty name is reported as not found, the same as a missing file.
    if (plan.file.isEmpty() || !services.files.fileExists(plan.file))
        return QStringLiteral("%1 Not Found").arg(named);
    // The same file however it is named: another spelling, "." or "..", a link.
    if (services.files.sameFile(plan.file, plan.dataFile))
        return QStringLiteral("%1 is the data file itself").arg(named);
    // Only a file that passed the name checks is opened for its content.
    return contentRefusal(plan.file, named);
}

} // namespace fyear
