#include "financial_year/Rollover.h"

#include "environment/BackupText.h"
#include "environment/ConnectionStrings.h"
#include "environment/Globel.h"
#include "financial_year/FinancialYearTable.h"
#include "financial_year/FinancialYearView.h"
#include "financial_year/RolloverPlan.h"
#include "financial_year/RolloverStatements.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/Grid.h"
#include "platform/Program.h"
#include "platform/RunTimeError.h"

namespace fyear {

namespace {

constexpr int ObjectNotSet = 91;

const QString& Access = DBTypes::Access;

[[noreturn]] void refuse(const QString& text)
{
    throw RunTimeError(Rollover::ChangedSinceLoaded, text);
}

// Two runs in the same second would give their backups one name, and the
// later copy would replace the earlier one; when the earlier run is the one
// that rolled the year over, its backup is the only copy of the table as it
// was. A name already taken gets a number after the moment instead
// ("01042025102030_2_Records.bak"). The server writes its backups itself, so
// this is a look before it does, not a claim.
template <typename PathOf>
QString freeStamp(const FileSystem& files, const QString& stamp, PathOf pathOf)
{
    QString free = stamp;
    for (int n = 2; files.fileExists(pathOf(free)); ++n)
        free = stamp + QString::number(n) + u'_';
    return free;
}

} // namespace

Rollover::Rollover(Globel& globel, FinancialYearView& view) : globel_(globel), view_(view) {}

Rollover::~Rollover() = default;

void Rollover::run(bool serverAware, const QStringList& loadedActive, QString& tag)
{
    RunState& state = globel_.state();
    Services& services = globel_.services();
    const bool access = !serverAware || state.DBType == Access;
    // The Access routine speaks Access whatever DBType says; the date
    // literals still follow DBType.
    const QString dialect = access ? Access : state.DBType;

    const QString copy = backUp(access, RolloverStatements::backupStamp(services.clock.now()));
    yield();

    const QString saved = QStringLiteral("Backup Saved To Disk Location") + u'\r' + state.DataPath;
    view_.setLblmsgCaption(saved);
    services.dialogs.messageBox(saved, MsgStyle::Information, QStringLiteral("Information..."));
    yield();
    // The disk has been writing the copy since it began, and went on while
    // the message was read; what is left is written now, before the table
    // changes, so that a year rolled over always has its backup on the disk.
    if (!copy.isEmpty())
        keepBackup(copy);

    const QStringList cells = newYear();
    tag = cells[4];

    if (!state.Conn)
        throw RunTimeError(ObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    Connection& conn = *state.Conn;
    conn.beginTransaction();
    try {
        checkStillNext(conn, dialect, loadedActive, cells);

        RolloverStatements::InsertForm form = RolloverStatements::InsertForm::Access;
        if (!access)
            form = firstField(conn, FinancialYearTable::IdentityQuery) == QStringLiteral("1")
                       ? RolloverStatements::InsertForm::ServerIdentity
                       : RolloverStatements::InsertForm::Server;
        conn.execute(RolloverStatements::insertStatement(form, cells, tag, state.DBType, services.regional));

        // When the server numbers the row, the row to keep active is the one
        // it made, whatever number that is.
        QString keep = cells[0];
        if (form == RolloverStatements::InsertForm::ServerIdentity) {
            keep = firstField(conn, RolloverStatements::IdentityQuery);
            // Trust the number only when it names the row just written: the
            // update below leaves that row alone and no other.
            if (keep.isEmpty() || keep == loadedActive.value(0)
                || firstField(conn, RolloverStatements::tagQuery(keep)) != tag)
                refuse(QStringLiteral("The new Financial Year's number could not be read back.\r\nNothing Updated."));
        }
        yield();

        conn.execute(RolloverStatements::deactivateStatement(dialect, keep));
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
    services.program.end(ExitStatus::Ok);
}

QString Rollover::backUp(bool access, const QString& stamp)
{
    RunState& state = globel_.state();
    Services& services = globel_.services();
    if (access) {
        // The name is claimed first, in one step, so that a run that comes
        // second in the same second never copies over the backup of the one
        // that rolled the year over.
        QString target = backupName(true, stamp);
        for (int n = 2; !services.files.createNewFile(target); ++n)
            target = backupName(true, stamp + QString::number(n) + u'_');
        try {
            services.files.copyFile(state.DataPath, target);
        } catch (const RunTimeError&) {
            discardBackup(target);
            throw;
        }
        return target;
    }
    // Where the server writes it; on a server of another machine the file is
    // not seen from here, and the server itself adds to an existing file.
    const QString serverStamp = freeStamp(services.files, stamp, [&](const QString& s) { return backupName(false, s); });
    std::unique_ptr<Connection> connection = services.connections.createConnection();
    connection->setCursorLocation(CursorLocationClient);
    connection->open(backUpConnectionString(state.ServerName, state.DatabaseName, state.UserId, state.Password));
    connection->setCommandTimeout(NoTimeLimit);
    backupConnection_ = std::move(connection);
    backupConnection_->execute(backUpStatement(state.DatabaseName, state.DataPath,
                                               RolloverStatements::serverBackupFileName(serverStamp, state.DatabaseName)));
    return QString();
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

QString Rollover::firstField(Connection& conn, const QString& sql)
{
    RecordSet rs = conn.openRecordSet(sql, CursorType::Static);
    QString result;
    if (!rs.eof())
        result = rs.field(0);
    rs.close();
    return result;
}

void Rollover::checkStillNext(Connection& conn, const QString& dialect, const QStringList& loadedActive,
                              const QStringList& cells)
{
    const QStringList active = activeRow(conn, RolloverStatements::lockedActiveYearQuery(dialect));
    if (const auto why = refusal(dialect, active, loadedActive, cells, std::nullopt))
        refuse(*why);
    const QString count = firstField(conn, RolloverStatements::sessionCountQuery(cells[0]));
    if (const auto why = refusal(dialect, active, loadedActive, cells, count))
        refuse(*why);
}

QStringList Rollover::activeRow(Connection& conn, const QString& query)
{
    RecordSet rs = conn.openRecordSet(query, CursorType::Static);
    QStringList active;
    if (!rs.eof())
        for (const QString& column : FinancialYearTable::Columns)
            active << rs.field(column);
    rs.close();
    return active;
}

std::optional<QString> Rollover::refusal(const QString& dialect, const QStringList& active,
                                         const QStringList& loadedActive, const QStringList& cells,
                                         const std::optional<QString>& sessionCount) const
{
    const RegionalSettings& regional = globel_.services().regional;
    if (!active.isEmpty()) {
        const std::optional<QDate> activeStart = regional.readDate(StripDelimiter(active[1], dialect));
        if (activeStart && activeStart == regional.readDate(cells[1]))
            return QStringLiteral("Financial Year Already Updated!!!");
    }
    if (active != loadedActive)
        return QStringLiteral("Financial Year Changed since Data was Loaded.\r\nPlease Load Data Again.");
    if (sessionCount && *sessionCount != QStringLiteral("0"))
        return QStringLiteral("Financial Year ") + cells[0] + QStringLiteral(" Already Exists.\r\nNothing Updated.");
    return std::nullopt;
}

QStringList Rollover::newYear() const
{
    const Grid& grid = view_.grid();
    const int r = grid.rows() - 1;
    QStringList cells;
    for (int c = 0; c < 9; ++c)
        cells << grid.textMatrix(r, c);
    return cells;
}

QString Rollover::backupName(bool access, const QString& stamp) const
{
    const RunState& state = globel_.state();
    if (access)
        return RolloverStatements::accessBackupPath(state.DataPath, stamp);
    return state.DataPath + u'\\' + RolloverStatements::serverBackupFileName(stamp, state.DatabaseName);
}

RolloverPlan Rollover::plan(bool serverAware, const QStringList& loadedActive)
{
    RunState& state = globel_.state();
    Services& services = globel_.services();
    const bool access = !serverAware || state.DBType == Access;
    const QString dialect = access ? Access : state.DBType;
    const QString stamp = RolloverStatements::backupStamp(services.clock.now());

    RolloverPlan plan;
    plan.backup = backupName(access, stamp);
    if (!access) {
        plan.backupConnection = ConnectionStrings::withoutCredentials(
            backUpConnectionString(state.ServerName, state.DatabaseName, state.UserId, state.Password),
            {state.Password}, {state.UserId});
        plan.backupStatements << backUpStatement(state.DatabaseName, state.DataPath,
                                                 RolloverStatements::serverBackupFileName(stamp, state.DatabaseName));
    }

    const QStringList cells = newYear();
    if (!state.Conn)
        throw RunTimeError(ObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    Connection& conn = *state.Conn;

    // The checks of the transaction, read without its lock.
    const QStringList active = activeRow(conn, FinancialYearTable::activeYearQuery(dialect));
    const QString count = firstField(conn, RolloverStatements::sessionCountQuery(cells[0]));
    plan.refusal = refusal(dialect, active, loadedActive, cells, count).value_or(QString());
    plan.statements << RolloverStatements::lockedActiveYearQuery(dialect)
                    << RolloverStatements::sessionCountQuery(cells[0]);

    RolloverStatements::InsertForm form = RolloverStatements::InsertForm::Access;
    if (!access) {
        plan.statements << FinancialYearTable::IdentityQuery;
        form = firstField(conn, FinancialYearTable::IdentityQuery) == QStringLiteral("1")
                   ? RolloverStatements::InsertForm::ServerIdentity
                   : RolloverStatements::InsertForm::Server;
    }
    plan.statements << RolloverStatements::insertStatement(form, cells, cells[4], state.DBType, services.regional);
    if (form == RolloverStatements::InsertForm::ServerIdentity) {
        plan.serverNumbered = true;
        plan.statements << RolloverStatements::IdentityQuery << RolloverStatements::tagQuery(cells[0]);
    }
    plan.statements << RolloverStatements::deactivateStatement(dialect, cells[0]);

    // The listed rows, every one but the new year inactive, then the new year.
    const Grid& grid = view_.grid();
    for (int r = 1; r < grid.rows() - 1; ++r) {
        QStringList row;
        for (int c = 0; c < 9; ++c)
            row << grid.textMatrix(r, c);
        if (row[0] != cells[0])
            row[5] = QStringLiteral("False");
        plan.rowsAfter << row;
    }
    plan.rowsAfter << cells;
    return plan;
}

} // namespace fyear
