/*
 * Works out a rollover's plan from a listing with reads only. plan picks the Access or the server
 * routine, names the backup (for a server, the first stamp whose name is free), builds the check
 * queries, the insert form and the deactivate statement, then reads the session count and the
 * active row without a lock and stores refusal's verdict, or unwritable's for Access, in the plan.
 * When asked, it also lists the rows as they would stand afterwards. refusal compares a freshly
 * read active row and count with the plan.
 */
#include "financial_year/Rollover.h"

#include "environment/BackupText.h"
#include "environment/ConnectionStrings.h"
#include "environment/InstallationService.h"
#include "financial_year/FinancialYearTable.h"
#include "financial_year/NextFinancialYear.h"
#include "financial_year/RolloverPlan.h"
#include "financial_year/RolloverStatements.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RunTimeError.h"

namespace fyear {

namespace {

// The name the plan shows: the first one free when the plan is made. The
// backup itself takes its name only when free (see PlanExecutor), since
// another run may take this one meanwhile.
template <typename PathOf>
QString freeStamp(const FileSystem& files, const QString& stamp, PathOf pathOf)
{
    // Tries the stamp as it stands, then numbers 2, 3 and on, until no file or folder holds the
    // name: with "S_Records.bak" taken, "S_2_Records.bak" is tried next.
    QString free = stamp;
    for (int n = 2; files.fileExists(pathOf(free)) || files.folderExists(pathOf(free)); ++n)
        free = Rollover::numberedStamp(stamp, n);
    return free;
}

} // namespace

QString Rollover::numberedStamp(const QString& stamp, int n)
{
    // "X_" with n 2 gives "X_2_".
    return stamp + QString::number(n) + u'_';
}

std::optional<YearRow> Rollover::activeRow(Connection& conn, const QString& query, const YearRow& loaded)
{
    RecordSet rs = conn.openRecordSet(query);
    std::optional<YearRow> active;
    // Only the first record is read; an empty result means no row is active.
    if (!rs.eof())
        active = YearRow::read(rs, loaded);
    rs.close();
    return active;
}

Rollover::Rollover(InstallationService& service) : service_(service) {}

Connection& Rollover::connection()
{
    return service_.connection();
}

RolloverPlan Rollover::plan(const FinancialYearListing& listing, bool serverAware, const QDateTime& now,
                            bool withRowsAfter)
{
    // Without both a next and an active year there is nothing to plan, and the error is thrown
    // before anything is read.
    if (!listing.next || !listing.active)
        throw RunTimeError(ErrorKind::ChangedSinceListed,
                           QStringLiteral("Next Financial Year not Found.\r\nFinancial Year not Updated."));
    const InstallationDetails& installation = service_.installation();
    const NextYear& next = *listing.next;

    RolloverPlan plan;
    // The Access routine is used whenever serverAware is false, whatever the listing's type.
    plan.access = !serverAware || databaseKindOf(listing.dbType) == DatabaseKind::AccessFile;
    // The Access routine speaks Access whatever the type says; the date
    // literals still follow the type.
    plan.dialect = plan.access ? DBTypes::Access : listing.dbType;
    plan.dbType = listing.dbType;
    plan.stamp = RolloverStatements::backupStamp(now);
    if (plan.access) {
        // An Access-style backup name is given with its stamp as it stands; no free name is
        // searched for here.
        plan.backup = backupName(true, plan.stamp);
    } else {
        const QString stamp =
            freeStamp(service_.services().files, plan.stamp, [&](const QString& s) { return backupName(false, s); });
        plan.backup = backupName(false, stamp);
        const Login& login = installation.login;
        plan.backupConnection = ConnectionStrings::withoutCredentials(
            backUpConnectionString(installation.serverName, installation.databaseName, login.userId, login.password),
            {login.password}, {login.userId});
        // The backup statement uses the free stamp, so its file matches plan.backup.
        plan.backupStatements << backUpStatement(
            installation.databaseName, installation.dataPath,
            RolloverStatements::serverBackupFileName(stamp, installation.databaseName));
    }
    plan.loadedActive = *listing.active;
    plan.next = next;

    Connection& conn = connection();
    plan.lockedActiveQuery = RolloverStatements::lockedActiveYearQuery(plan.dialect);
    plan.sessionCountQuery = RolloverStatements::sessionCountQuery(next.row.SessionID);
    // The identity query answering "1" selects the form without SessionID; an Access-style plan
    // keeps the default Access form.
    if (!plan.access)
        plan.form = SQLResult(conn, FinancialYearTable::IdentityQuery) == QStringLiteral("1")
                        ? RolloverStatements::InsertForm::ServerIdentity
                        : RolloverStatements::InsertForm::Server;
    plan.deactivate = RolloverStatements::deactivateStatement(plan.dialect, next.row.SessionID);

    // The checks of the transaction, read without its lock. Another run may
    // commit the same year between the two reads: the count is read first,
    // so that such a run is always told as the year already updated.
    const QString count = SQLResult(conn, plan.sessionCountQuery);
    const std::optional<YearRow> active =
        activeRow(conn, FinancialYearTable::activeYearQuery(plan.dialect), plan.loadedActive);
    // An empty text stands for no refusal.
    plan.refusal = refusal(plan, active, count).value_or(QString());
    // The write check runs only for Access-style plans that no check has refused already.
    if (plan.refusal.isEmpty() && plan.access)
        plan.refusal = unwritable().value_or(QString());

    if (withRowsAfter) {
        // The rows as the table holds them now, every one but the new year
        // inactive, then the new year.
        conn.readRecordSet(FinancialYearTable::ListQuery, [&](RecordSet& batch) {
            const YearRows rows(std::move(batch));
            for (int r = 0; r < rows.size(); ++r) {
                YearRow row = rows.at(r, plan.loadedActive);
                // Every row but the one with the new SessionID is shown inactive.
                if (row.SessionID != next.row.SessionID)
                    row.IsActive = YearFlag::of(false);
                plan.rowsAfter << std::move(row);
            }
        });
        // The new year goes last, after the rows read from the table.
        plan.rowsAfter << next.row;
    }
    return plan;
}

std::optional<QString> Rollover::refusal(const RolloverPlan& plan, const std::optional<YearRow>& active,
                                         const std::optional<QString>& sessionCount) const
{
    const RegionalSettings& regional = service_.services().regional;
    if (active) {
        // When the active row already starts on the next year's first day, another run has rolled
        // it over: that message comes first, ahead of the changed-row check, since the active row
        // then no longer equals the loaded one.
        const std::optional<QDate> activeStart = NextFinancialYear::dayOf(active->SDOFY, plan.dbType, regional);
        if (activeStart && *activeStart == plan.next.start)
            return QStringLiteral("Financial Year Already Updated!!!");
    }
    // Any difference from the row loaded, including no active row at all, is told as a change
    // since loading.
    if (active != plan.loadedActive)
        return QStringLiteral("Financial Year Changed since Data was Loaded.\r\nPlease Load Data Again.");
    // A count not read yet is skipped; any count but "0" means the new SessionID is already in the
    // table.
    if (sessionCount && *sessionCount != QStringLiteral("0"))
        return QStringLiteral("Financial Year ") + plan.next.row.SessionID.toText()
               + QStringLiteral(" Already Exists.\r\nNothing Updated.");
    return std::nullopt;
}

std::optional<QString> Rollover::unwritable() const
{
    const InstallationDetails& installation = service_.installation();
    const FileSystem& files = service_.services().files;
    const QString remedy = QStringLiteral("\r\nGive the user who runs fyear write permission on it (or run fyear as "
                                          "the user who may write it), then try again.\r\nNothing Updated.");
    // The data file is checked before its folder, and a name with no folder part skips the folder
    // check.
    if (!files.writable(installation.dataPath))
        return QStringLiteral("The data file %1 cannot be written: it is read-only to this user, or its file system "
                              "is.")
                   .arg(paths::shownPath(installation.dataPath))
               + remedy;
    const QString folder = paths::parentFolderName(installation.dataPath);
    if (!folder.isEmpty() && !files.writable(folder))
        return QStringLiteral("The folder %1 cannot be written: the backup and the database's journal are made "
                              "there, and it is read-only to this user, or its file system is.")
                   .arg(paths::shownPath(folder))
               + remedy;
    return std::nullopt;
}

QString Rollover::backupName(bool access, const QString& stamp) const
{
    const InstallationDetails& installation = service_.installation();
    if (access)
        return RolloverStatements::accessBackupPath(installation.dataPath, stamp);
    // The server's name joins the data path, a backslash and the file name: path "D:\B", stamp
    // "S_" and database "Rec" give "D:\B\S_Rec.bak".
    return installation.dataPath + u'\\' + RolloverStatements::serverBackupFileName(stamp, installation.databaseName);
}

} // namespace fyear
