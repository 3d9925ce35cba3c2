#include "financial_year/Rollover.h"

#include "environment/BackupText.h"
#include "environment/Globel.h"
#include "financial_year/FinancialYearTable.h"
#include "financial_year/FinancialYearView.h"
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

    backUp(access, RolloverStatements::backupStamp(services.clock.now()));
    yield();

    const QString saved = QStringLiteral("Backup Saved To Disk Location") + u'\r' + state.DataPath;
    view_.setLblmsgCaption(saved);
    services.dialogs.messageBox(saved, MsgStyle::Information, QStringLiteral("Information..."));
    yield();

    Grid& grid = view_.grid();
    const int r = grid.rows() - 1;
    QStringList cells;
    for (int c = 0; c < 9; ++c)
        cells << grid.textMatrix(r, c);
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

void Rollover::backUp(bool access, const QString& stamp)
{
    RunState& state = globel_.state();
    Services& services = globel_.services();
    if (access) {
        services.files.copyFile(state.DataPath, RolloverStatements::accessBackupPath(state.DataPath, stamp));
        return;
    }
    std::unique_ptr<Connection> connection = services.connections.createConnection();
    connection->setCursorLocation(CursorLocationClient);
    connection->open(backUpConnectionString(state.ServerName, state.DatabaseName, state.UserId, state.Password));
    connection->setCommandTimeout(NoTimeLimit);
    backupConnection_ = std::move(connection);
    backupConnection_->execute(backUpStatement(state.DatabaseName, state.DataPath,
                                               RolloverStatements::serverBackupFileName(stamp, state.DatabaseName)));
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
    const RegionalSettings& regional = globel_.services().regional;
    RecordSet rs = conn.openRecordSet(RolloverStatements::lockedActiveYearQuery(dialect), CursorType::Static);
    QStringList active;
    if (!rs.eof())
        for (const QString& column : FinancialYearTable::Columns)
            active << rs.field(column);
    rs.close();

    if (!active.isEmpty()) {
        const std::optional<QDate> activeStart = regional.readDate(StripDelimiter(active[1], dialect));
        if (activeStart && activeStart == regional.readDate(cells[1]))
            refuse(QStringLiteral("Financial Year Already Updated!!!"));
    }
    if (active != loadedActive)
        refuse(QStringLiteral("Financial Year Changed since Data was Loaded.\r\nPlease Load Data Again."));
    if (firstField(conn, RolloverStatements::sessionCountQuery(cells[0])) != QStringLiteral("0"))
        refuse(QStringLiteral("Financial Year ") + cells[0] + QStringLiteral(" Already Exists.\r\nNothing Updated."));
}

} // namespace fyear
