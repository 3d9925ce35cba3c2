#include "financial_year/Rollover.h"

#include "environment/BackupText.h"
#include "environment/ConnectionStrings.h"
#include "environment/InstallationService.h"
#include "financial_year/FinancialYearTable.h"
#include "financial_year/FinancialYearView.h"
#include "financial_year/NextFinancialYear.h"
#include "financial_year/RolloverPlan.h"
#include "financial_year/RolloverStatements.h"
#include "platform/Clock.h"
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

// Two runs in the same second would give their backups one name; when the
// earlier run is the one that rolled the year over, its backup is the only
// copy of the table as it was. A name already taken, by a file or anything
// else, gets a number after the moment instead
// ("01042025102030_2_Records.bak").
QString numberedStamp(const QString& stamp, int n)
{
    return stamp + QString::number(n) + u'_';
}

// A backup whose every name up to this one was taken gives up: something is
// filling the folder on purpose.
constexpr int LastBackupNumber = 100;

// The name the plan shows: the first one free when the plan is made. The
// backup itself takes its name only when free (see Rollover::backUp), since
// another run may take this one meanwhile.
template <typename PathOf>
QString freeStamp(const FileSystem& files, const QString& stamp, PathOf pathOf)
{
    QString free = stamp;
    for (int n = 2; files.fileExists(pathOf(free)) || files.folderExists(pathOf(free)); ++n)
        free = numberedStamp(stamp, n);
    return free;
}

// The active row as the table holds it now, sharing the texts of the row
// loaded where they have not changed; none when no row is active.
std::optional<YearRow> activeRow(Connection& conn, const QString& query, const YearRow& loaded)
{
    RecordSet rs = conn.openRecordSet(query);
    std::optional<YearRow> active;
    if (!rs.eof())
        active = YearRow::read(rs, loaded);
    rs.close();
    return active;
}

} // namespace

Rollover::Rollover(InstallationService& service, FinancialYearView& view) : service_(service), view_(view) {}

Rollover::~Rollover() = default;

Connection& Rollover::connection()
{
    return service_.connection();
}

RolloverPlan Rollover::plan(const FinancialYearListing& listing, bool serverAware, const QDateTime& now,
                            bool withRowsAfter)
{
    if (!listing.next || !listing.active)
        throw RunTimeError(ErrorKind::ChangedSinceListed,
                           QStringLiteral("Next Financial Year not Found.\r\nFinancial Year not Updated."));
    const InstallationDetails& installation = service_.installation();
    const NextYear& next = *listing.next;

    RolloverPlan plan;
    plan.access = !serverAware || databaseKindOf(listing.dbType) == DatabaseKind::AccessFile;
    // The Access routine speaks Access whatever the type says; the date
    // literals still follow the type.
    plan.dialect = plan.access ? DBTypes::Access : listing.dbType;
    plan.dbType = listing.dbType;
    plan.stamp = RolloverStatements::backupStamp(now);
    if (plan.access) {
        plan.backup = backupName(true, plan.stamp);
    } else {
        const QString stamp =
            freeStamp(service_.services().files, plan.stamp, [&](const QString& s) { return backupName(false, s); });
        plan.backup = backupName(false, stamp);
        const Login& login = installation.login;
        plan.backupConnection = ConnectionStrings::withoutCredentials(
            backUpConnectionString(installation.serverName, installation.databaseName, login.userId, login.password),
            {login.password}, {login.userId});
        plan.backupStatements << backUpStatement(
            installation.databaseName, installation.dataPath,
            RolloverStatements::serverBackupFileName(stamp, installation.databaseName));
    }
    plan.loadedActive = *listing.active;
    plan.next = next;

    Connection& conn = connection();
    plan.lockedActiveQuery = RolloverStatements::lockedActiveYearQuery(plan.dialect);
    plan.sessionCountQuery = RolloverStatements::sessionCountQuery(next.row.SessionID);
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
    plan.refusal = refusal(plan, active, count).value_or(QString());
    if (plan.refusal.isEmpty() && plan.access)
        plan.refusal = unwritable().value_or(QString());

    if (withRowsAfter) {
        // The rows as the table holds them now, every one but the new year
        // inactive, then the new year.
        conn.readRecordSet(FinancialYearTable::ListQuery, [&](RecordSet& batch) {
            const YearRows rows(std::move(batch));
            for (int r = 0; r < rows.size(); ++r) {
                YearRow row = rows.at(r, plan.loadedActive);
                if (row.SessionID != next.row.SessionID)
                    row.IsActive = YearFlag::of(false);
                plan.rowsAfter << std::move(row);
            }
        });
        plan.rowsAfter << next.row;
    }
    return plan;
}

QString Rollover::run(RolloverPlan plan, QString& tag)
{
    const InstallationDetails& installation = service_.installation();
    Connection& conn = connection();
    // What the table showed when the plan was made already says no: nothing
    // is backed up for a year that will not be written.
    if (!plan.refusal.isEmpty())
        refuse(plan.refusal);

    const QString backup = backUp(plan);
    yield();

    // The operator sees where the backup was saved before the table changes.
    view_.setLblmsgCaption(backupSavedText(installation.dataPath));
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

QString Rollover::backUp(const RolloverPlan& plan)
{
    const InstallationDetails& installation = service_.installation();
    Services& services = service_.services();
    if (plan.access) {
        // One committed state of the database, whoever else writes to it,
        // under a name nothing held: a name taken since the plan, or a link
        // put there, is left as it is for the next number.
        QString target = plan.backup;
        for (int n = 2; !services.connections.copyDatabaseFile(installation.dataPath, target); ++n) {
            if (n > LastBackupNumber)
                throw RunTimeError(ErrorKind::AlreadyExists,
                                   QStringLiteral("Every backup name up to %1 is taken.\r\nNothing Updated.")
                                       .arg(paths::shownPath(target)));
            target = backupName(true, numberedStamp(plan.stamp, n));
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
            if (error.kind() != ErrorKind::AlreadyExists || n > LastBackupNumber)
                throw;
        }
        const QString stamp = numberedStamp(plan.stamp, n);
        backup = backupName(false, stamp);
        statements = {backUpStatement(installation.databaseName, installation.dataPath,
                                      RolloverStatements::serverBackupFileName(stamp, installation.databaseName))};
    }
}

void Rollover::keepBackup(const QString& copy)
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

void Rollover::discardBackup(const QString& copy)
{
    try {
        service_.services().files.deleteFile(copy);
    } catch (const RunTimeError&) {
        // The copy's own failure is the one to report.
    }
}

void Rollover::yield()
{
    service_.services().program.processEvents();
}

void Rollover::checkStillNext(Connection& conn, const RolloverPlan& plan)
{
    const std::optional<YearRow> active = activeRow(conn, plan.lockedActiveQuery, plan.loadedActive);
    if (const auto why = refusal(plan, active, std::nullopt))
        refuse(*why);
    const QString count = SQLResult(conn, plan.sessionCountQuery);
    if (const auto why = refusal(plan, active, count))
        refuse(*why);
}

std::optional<QString> Rollover::refusal(const RolloverPlan& plan, const std::optional<YearRow>& active,
                                         const std::optional<QString>& sessionCount) const
{
    const RegionalSettings& regional = service_.services().regional;
    if (active) {
        const std::optional<QDate> activeStart = NextFinancialYear::dayOf(active->SDOFY, plan.dbType, regional);
        if (activeStart && *activeStart == plan.next.start)
            return QStringLiteral("Financial Year Already Updated!!!");
    }
    if (active != plan.loadedActive)
        return QStringLiteral("Financial Year Changed since Data was Loaded.\r\nPlease Load Data Again.");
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
    return installation.dataPath + u'\\' + RolloverStatements::serverBackupFileName(stamp, installation.databaseName);
}

} // namespace fyear
