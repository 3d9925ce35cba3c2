#include "financial_year/FinancialYear.h"

#include "environment/Globel.h"
#include "financial_year/FinancialYearTable.h"
#include "financial_year/FinancialYearView.h"
#include "financial_year/NextFinancialYear.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Program.h"
#include "platform/Clock.h"
#include "platform/RegionalSettings.h"
#include "platform/RunTimeError.h"

namespace fyear {

namespace {

constexpr int ObjectNotSet = 91;

// The yellow of the next-year row.
constexpr Colour NextYearColour(255, 255, 0);

Connection& openConnection(RunState& state)
{
    // A connect that failed before it made a connection object leaves none.
    if (!state.Conn)
        throw RunTimeError(ObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    return *state.Conn;
}

} // namespace

FinancialYear::FinancialYear(Globel& globel, FinancialYearView& view)
    : globel_(globel), view_(view), rollover_(globel, view)
{
}

CommandOutcome FinancialYear::Form_Load()
{
    if (guard_.running())
        return CommandOutcome::Nothing;
    CommandGuard::Scope running(guard_);
    if (globel_.LoadDBType())
        view_.selectOptKa();
    else
        view_.selectOptVel();
    return loadData();
}

CommandOutcome FinancialYear::cmd_initial_Click()
{
    if (guard_.running())
        return CommandOutcome::Nothing;
    CommandGuard::Scope running(guard_);
    return loadData();
}

CommandOutcome FinancialYear::loadData()
{
    RunState& state = globel_.state();
    if (!view_.optVelSelected() && !view_.optKaSelected()) {
        globel_.services().dialogs.messageBox(QStringLiteral("Please Select Software Version."),
                                              MsgStyle::OkOnly, QString());
        return CommandOutcome::Nothing;
    }
    ConnectOutcome connected;
    if (view_.optVelSelected()) {
        state.DBType = DBTypes::Access;
        connected = globel_.OpenAccessDatabase();
        view_.setLocationText(state.DBType);
        view_.setFileNameText(state.DataPath);
    } else {
        // "Ka5" only makes sense on an installation that says what its database is.
        if (!globel_.LoadDBType())
            globel_.services().program.end(ExitStatus::FatalStop);
        connected = globel_.ConnectDatabase();
        if (connected == ConnectOutcome::FatalStop)
            globel_.services().program.end(ExitStatus::FatalStop);
        view_.setLocationText(state.ServerName);
        view_.setFileNameText(state.DatabaseName);
    }
    const CommandOutcome listed = LoadFYearGrid();
    return connected == ConnectOutcome::Failed ? CommandOutcome::Failed : listed;
}

CommandOutcome FinancialYear::CmdExit_Click()
{
    if (guard_.running())
        return CommandOutcome::Nothing;
    CommandGuard::Scope running(guard_);
    const int answer = globel_.services().dialogs.messageBox(
        QStringLiteral("Do You Want to Exit!!!"), MsgStyle::Critical + MsgStyle::YesNo, QString());
    if (answer == MsgAnswer::Yes)
        globel_.services().program.end(ExitStatus::Ok);
    return CommandOutcome::Nothing;
}

CommandOutcome FinancialYear::cmdFYearUpdate_Click()
{
    if (guard_.running())
        return CommandOutcome::Nothing;
    CommandGuard::Scope running(guard_);
    Services& services = globel_.services();
    try {
        Grid& grid = view_.grid();
        const int r = grid.rows() - 1;
        // Without a next-year row the last row is a year that exists already:
        // there is nothing to add, and copying that row would list it twice.
        if (nextYearRow_ < 0 || nextYearRow_ != r) {
            services.dialogs.messageBox(QStringLiteral("Next Financial Year not Found.\r\nFinancial Year not Updated."),
                                        MsgStyle::Critical, QString());
            return CommandOutcome::Failed;
        }
        const QString start = grid.textMatrix(r, 1);
        const QString today = services.regional.formatDate(services.clock.now().date());
        const qint64 days =
            RegionalSettings::daysBetween(services.regional.toDate(start), services.regional.toDate(today));
        if (days != 0) {
            services.dialogs.messageBox(
                QStringLiteral("You Can not Update Financial Year\r\nCheck Your System Date."), MsgStyle::Critical,
                QString());
            return CommandOutcome::Refused;
        }
        if (view_.optVelSelected())
            UpdateFYearAccess();
        else if (view_.optKaSelected())
            UpdateFYearByDBType();
        return CommandOutcome::Nothing;
    } catch (const RunTimeError& error) {
        services.dialogs.messageBox(error.description(), MsgStyle::OkOnly, QString());
        return CommandOutcome::Failed;
    }
}

void FinancialYear::UpdateFYearAccess()
{
    rollover_.run(false, loadedActive_, tag_);
}

void FinancialYear::UpdateFYearByDBType()
{
    rollover_.run(true, loadedActive_, tag_);
}

RolloverPlan FinancialYear::planUpdate()
{
    if (nextYearRow_ < 0 || nextYearRow_ != view_.grid().rows() - 1)
        throw RunTimeError(Rollover::ChangedSinceLoaded,
                           QStringLiteral("Next Financial Year not Found.\r\nFinancial Year not Updated."));
    return rollover_.plan(view_.optKaSelected(), loadedActive_);
}

QString FinancialYear::SQLResult(const QString& Sql)
{
    QString result;
    if (Sql.isEmpty())
        return result;
    RecordSet rs = openConnection(globel_.state()).openRecordSet(Sql, CursorType::Static);
    if (!rs.eof())
        result = rs.field(0);
    rs.close();
    return result;
}

CommandOutcome FinancialYear::LoadFYearGrid()
{
    nextYearRow_ = -1;
    loadedActive_.clear();
    Grid& grid = view_.grid();
    const QStringList& columns = FinancialYearTable::Columns;
    grid.setCols(static_cast<int>(columns.size()));
    grid.setRows(1);
    for (int c = 0; c < columns.size(); ++c)
        grid.setTextMatrix(0, c, columns[c]);

    RecordSet rs = openConnection(globel_.state()).openRecordSet(FinancialYearTable::ListQuery, CursorType::Static);
    const int n = rs.recordCount();
    for (int i = 1; i <= n; ++i) {
        grid.setRows(grid.rows() + 1);
        for (int c = 0; c < columns.size(); ++c)
            grid.setTextMatrix(i, c, rs.field(columns[c]));
        rs.moveNext();
    }
    rs.close();

    for (int c = 0; c < columns.size(); ++c)
        grid.setColWidth(c, FinancialYearTable::ColumnWidths[c]);
    grid.setScrollBars(GridScrollBars::Both);
    grid.setAllowUserResizing(GridResizing::Columns);

    return appendNextYear(n);
}

CommandOutcome FinancialYear::appendNextYear(int listedRows)
{
    RunState& state = globel_.state();
    Services& services = globel_.services();
    RecordSet rs = openConnection(state).openRecordSet(FinancialYearTable::activeYearQuery(state.DBType),
                                                       CursorType::ForwardOnly);
    if (rs.recordCount() < 1) {
        services.dialogs.messageBox(QStringLiteral("Please Contact Your Vendor!!!"), MsgStyle::Critical, QString());
        return CommandOutcome::NoNextYear;
    }

    QStringList active;
    for (const QString& column : FinancialYearTable::Columns)
        active << rs.field(column);
    rs.close();

    // One unreadable date in the active row must not cost the operator the
    // window: the listing stays, only the next year is missing.
    QStringList next;
    try {
        next = NextFinancialYear::compute(active, state.DBType, services.regional);
    } catch (const RunTimeError& error) {
        services.dialogs.messageBox(error.description(), MsgStyle::Critical, QString());
        return CommandOutcome::NoNextYear;
    }
    tag_ = next[4];
    loadedActive_ = active;

    Grid& grid = view_.grid();
    const int row = listedRows + 1;
    grid.setRows(grid.rows() + 1);
    for (int c = 0; c < next.size(); ++c)
        grid.setTextMatrix(row, c, next[c]);

    grid.setRow(grid.rows() - 1);
    for (int c = 0; c < grid.cols(); ++c) {
        grid.setCol(c);
        grid.setCellBackColor(NextYearColour);
    }
    nextYearRow_ = row;
    return CommandOutcome::Listed;
}

} // namespace fyear
