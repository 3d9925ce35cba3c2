#include "financial_year/Rollover.h"

#include "environment/BackupText.h"
#include "environment/ConnectionStrings.h"
#include "environment/Globel.h"
#include "financial_year/FinancialYearTable.h"
#include "financial_year/FinancialYearView.h"
#include "financial_year/NextFinancialYear.h"
#include "financial_year/RolloverPlan.h"
#include "financial_year/RolloverStatements.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Program.h"
#include "platform/RunTimeError.h"

namespace fyear {

namespace {

const QString& Access = DBTypes::Access;

[[noreturn]] void refuse(const QString& text)
{
    throw RunTimeError(Rollover::ChangedSinceLoaded, text);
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

Rollover::Rollover(Globel& globel, FinancialYearView& view) : globel_(globel), view_(view) {}

Rollover::~Rollover() = default;

Connection& Rollover::connection()
{
    return globel_.state().connection();
}

RolloverPlan Rollover::plan(const FinancialYearListing& listing, bool serverAware, const QDateTime& now,
                            bool withRowsAfter)
{
    if (!listing.next || !listing.active)
        throw RunTimeError(ChangedSinceLoaded,
                           QStringLiteral("Next Financial Year not Found.\r\nFinancial Year not Updated."));
    const RunState& state = globel_.state();
    const NextYear& next = *listing.next;

    RolloverPlan plan;
    plan.access = !serverAware || listing.dbType == Access;
    // The Access routine speaks Access whatever the type says; the date
    // literals still follow the type.
    plan.dialect = plan.access ? Access : listing.dbType;
    plan.dbType = listing.dbType;
    plan.stamp = RolloverStatements::backupStamp(now);
    if (plan.access) {
        plan.backup = backupName(true, plan.stamp);
    } else {
        const QString stamp =
            freeStamp(globel_.services().files, plan.stamp, [&](const QString& s) { return backupName(false, s); });
        plan.backup = backupName(false, stamp);
        plan.backupConnection = ConnectionStrings::withoutCredentials(
            backUpConnectionString(state.ServerName, state.DatabaseName, state.UserId, state.Password),
            {state.Password}, {state.UserId});
        plan.backupStatements << backUpStatement(state.DatabaseName, state.DataPath,
                                                 RolloverStatements::serverBackupFileName(stamp, state.DatabaseName));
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
    RunState& state = globel_.state();
    Services& services = globel_.services();
    Connection& conn = connection();
    // What the table showed when the plan was made already says no: nothing
    // is backed up for a year that will not be written.
    if (!plan.refusal.isEmpty())
        refuse(plan.refusal);

    const QString backup = backUp(plan);
    yield();

    const QString saved = QStringLiteral("Backup Saved To Disk Location") + u'\r' + paths::shownPath(state.DataPath);
    view_.setLblmsgCaption(saved);
    services.dialogs.messageBox(saved, MsgStyle::Information, QStringLiteral("Information..."));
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

    services.dialogs.messageBox(QStringLiteral("Financial Year Updated Successfully!!!"), MsgStyle::Exclamation,
                                QString());
    return backup;
}

QString Rollover::backUp(const RolloverPlan& plan)
{
    RunState& state = globel_.state();
    Services& services = globel_.services();
    if (plan.access) {
        // One committed state of the database, whoever else writes to it,
        // under a name nothing held: a name taken since the plan, or a link
        // put there, is left as it is for the next number.
        QString target = plan.backup;
        for (int n = 2; !services.connections.copyDatabaseFile(state.DataPath, target); ++n) {
            if (n > LastBackupNumber)
                throw RunTimeError(ErrorNumber::FileAlreadyExists,
                                   QStringLiteral("Every backup name up to %1 is taken.\r\nNothing Updated.")
                                       .arg(paths::shownPath(target)));
            target = backupName(true, numberedStamp(plan.stamp, n));
        }
        return target;
    }
    std::unique_ptr<Connection> connection = services.connections.createConnection();
    connection->open(backUpConnectionString(state.ServerName, state.DatabaseName, state.UserId, state.Password));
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
            if (error.number() != ErrorNumber::FileAlreadyExists || n > LastBackupNumber)
                throw;
        }
        const QString stamp = numberedStamp(plan.stamp, n);
        backup = backupName(false, stamp);
        statements = {backUpStatement(state.DatabaseName, state.DataPath,
                                      RolloverStatements::serverBackupFileName(stamp, state.DatabaseName))};
    }
}

void Rollover::keepBackup(const QString& copy)
{
    try {
        globel_.services().files.flushFile(copy);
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
        globel_.services().files.deleteFile(copy);
    } catch (const RunTimeError&) {
        // The copy's own failure is the one to report.
    }
}

void Rollover::yield()
{
    globel_.services().program.processEvents();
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
    const RegionalSettings& regional = globel_.services().regional;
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
    const RunState& state = globel_.state();
    const FileSystem& files = globel_.services().files;
    const QString remedy = QStringLiteral("\r\nGive the user who runs fyear write permission on it (or run fyear as "
                                          "the user who may write it), then try again.\r\nNothing Updated.");
    if (!files.writable(state.DataPath))
        return QStringLiteral("The data file %1 cannot be written: it is read-only to this user, or its file system "
                              "is.")
                   .arg(paths::shownPath(state.DataPath))
               + remedy;
    const QString folder = paths::parentFolderName(state.DataPath);
    if (!folder.isEmpty() && !files.writable(folder))
        return QStringLiteral("The folder %1 cannot be written: the backup and the database's journal are made "
                              "there, and it is read-only to this user, or its file system is.")
                   .arg(paths::shownPath(folder))
               + remedy;
    return std::nullopt;
}

QString Rollover::backupName(bool access, const QString& stamp) const
{
    const RunState& state = globel_.state();
    if (access)
        return RolloverStatements::accessBackupPath(state.DataPath, stamp);
    return state.DataPath + u'\\' + RolloverStatements::serverBackupFileName(stamp, state.DatabaseName);
}

} // namespace fyear
