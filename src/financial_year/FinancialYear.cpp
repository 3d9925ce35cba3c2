#include "financial_year/FinancialYear.h"

#include "environment/Globel.h"
#include "financial_year/FinancialYearTable.h"
#include "financial_year/FinancialYearView.h"
#include "financial_year/NextFinancialYear.h"
#include "financial_year/YearText.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/RegionalSettings.h"
#include "platform/RunTimeError.h"

namespace fyear {

FinancialYear::FinancialYear(Globel& globel, FinancialYearView& view)
    : globel_(globel), view_(view), rollover_(globel, view)
{
    view_.showDatesIn(globel_.services().regional);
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
    ConnectOutcome connected = ConnectOutcome::Opened;
    QString location;
    QString fileName;
    if (view_.optVelSelected()) {
        state.DBType = DBTypes::Access;
        connected = globel_.OpenAccessDatabase();
        location = state.DBType;
        fileName = paths::shownPath(state.DataPath);
    } else {
        // "Ka5" only makes sense on an installation that says what its database is.
        if (!globel_.LoadDBType())
            return CommandOutcome::FatalStop;
        connected = globel_.ConnectDatabase();
        if (connected == ConnectOutcome::FatalStop)
            return CommandOutcome::FatalStop;
        location = state.ServerName;
        // On a server the name is the database's; on Access, its file's path.
        fileName = state.DBType == DBTypes::Access ? paths::shownPath(state.DatabaseName) : state.DatabaseName;
    }
    view_.setLocationText(location);
    view_.setFileNameText(fileName);
    // A connection that failed has said why: listing on it would only add a
    // second message that means nothing to the operator.
    if (connected == ConnectOutcome::Failed)
        return CommandOutcome::Failed;
    return LoadFYearGrid(location, fileName);
}

CommandOutcome FinancialYear::CmdExit_Click()
{
    if (guard_.running())
        return CommandOutcome::Nothing;
    CommandGuard::Scope running(guard_);
    const int answer = globel_.services().dialogs.messageBox(
        QStringLiteral("Do You Want to Exit!!!"), MsgStyle::Critical | MsgStyle::YesNo, QString());
    return answer == MsgAnswer::Yes ? CommandOutcome::Exit : CommandOutcome::Nothing;
}

CommandOutcome FinancialYear::cmdFYearUpdate_Click()
{
    return updateFinancialYear(DateGuard::FirstDay);
}

QString FinancialYear::dueLine(const RolloverVerdict& verdict) const
{
    using Reason = RolloverVerdict::Reason;
    // In the regional short date, as the grid above shows the years' dates.
    const RegionalSettings& regional = globel_.services().regional;
    const auto shown = [&regional](const QDate& date) { return shownDate(date, regional); };
    switch (verdict.reason) {
    case Reason::GoesAhead:
    case Reason::DueToday:
        return QStringLiteral("The rollover is due today, %1.").arg(shown(verdict.nextStart));
    case Reason::DueLater:
        return QStringLiteral("The rollover is due on %1: press Update Financial Year on that day.")
            .arg(shown(verdict.nextStart));
    case Reason::RolledOverToday:
        return QStringLiteral("The financial year starting %1 was rolled over today; the next rollover is due on %2.")
            .arg(shown(verdict.activeStart), shown(verdict.nextStart));
    case Reason::Missed:
        return QStringLiteral("The rollover was due on %1 and did not run. It can be caught up until %2.")
            .arg(shown(verdict.nextStart), shown(verdict.nextEnd));
    case Reason::YearEnded:
        return QStringLiteral("The rollover was due on %1 and did not run; that financial year ended on %2, so it "
                              "can no longer be caught up. Contact your application vendor.")
            .arg(shown(verdict.nextStart), shown(verdict.nextEnd));
    case Reason::NoNextYear:
    case Reason::PlanRefused:
        break;
    }
    return QString();
}

CommandOutcome FinancialYear::updateFromWindow()
{
    if (guard_.running())
        return CommandOutcome::Nothing;
    CommandGuard::Scope running(guard_);
    CommandOutcome outcome = update(DateGuard::FirstDay, Attempt::Again);
    if (outcome == CommandOutcome::Refused) {
        Services& services = globel_.services();
        view_.setLblmsgCaption(dueLine(lastVerdict_));
        // A missed first day while its year runs: the catch-up may write.
        if (lastVerdict_.reason != RolloverVerdict::Reason::Missed)
            return outcome;
        const NextYear& next = *listing_.next;
        const auto shown = [&services](const QDate& date) { return shownDate(date, services.regional); };
        const QString question =
            QStringLiteral("The rollover due on %1 did not run.\r\nCatch it up now? The database is backed up "
                           "first; then the financial year %2 (%3 to %4) is added and every other year is marked "
                           "inactive, as on its first day.")
                .arg(shown(next.start), next.row.Tag, shown(next.start), shown(next.end));
        if (services.dialogs.messageBox(question, MsgStyle::Question | MsgStyle::YesNo, QStringLiteral("Catch up"))
            != MsgAnswer::Yes)
            return outcome;
        outcome = update(DateGuard::CatchUp, Attempt::Again);
    }
    if (outcome == CommandOutcome::RolledOver)
        showBackupName();
    return outcome;
}

void FinancialYear::showBackupName()
{
    if (lastBackup_.isEmpty())
        return;
    globel_.services().dialogs.messageBox(
        QStringLiteral("The database as it was before the rollover is kept as:\r\n%1\r\nTo put it back, start "
                       "\"fyear: put a backup back\" from the menu and choose this file.")
            .arg(paths::shownPath(lastBackup_)),
        MsgStyle::Information, QStringLiteral("Backup"));
}

CommandOutcome FinancialYear::updateFinancialYear(DateGuard guard, Attempt attempt)
{
    if (guard_.running())
        return CommandOutcome::Nothing;
    CommandGuard::Scope running(guard_);
    return update(guard, attempt);
}

CommandOutcome FinancialYear::update(DateGuard guard, Attempt attempt)
{
    attempt_ = attempt;
    Services& services = globel_.services();
    try {
        lastVerdict_ = RolloverVerdict::of(listing_, services.clock.now().date(), guard);
        // Without a next year there is nothing to add.
        if (lastVerdict_.reason == RolloverVerdict::Reason::NoNextYear) {
            services.dialogs.messageBox(QStringLiteral("Next Financial Year not Found.\r\nFinancial Year not Updated."),
                                        MsgStyle::Critical, QString());
            return CommandOutcome::Failed;
        }
        if (!lastVerdict_.goesAhead()) {
            const QString text =
                guard == DateGuard::FirstDay
                    ? QStringLiteral("You Can not Update Financial Year\r\nCheck Your System Date.")
                    : QStringLiteral("You Can not Catch Up Financial Year\r\nA missed rollover can be caught up "
                                     "after the next Financial Year's first day (%1) up to its last day (%2) only.")
                          .arg(listing_.next->start.toString(Qt::ISODate), listing_.next->end.toString(Qt::ISODate));
            services.dialogs.messageBox(text, MsgStyle::Critical, QString());
            return CommandOutcome::Refused;
        }
        if (view_.optVelSelected())
            UpdateFYearAccess();
        else if (view_.optKaSelected())
            UpdateFYearByDBType();
        else
            return CommandOutcome::Nothing;
        return CommandOutcome::RolledOver;
    } catch (const RunTimeError& error) {
        services.dialogs.messageBox(error.description(), MsgStyle::OkOnly, QString());
        return CommandOutcome::Failed;
    }
}

void FinancialYear::UpdateFYearAccess()
{
    rollOver(false);
}

void FinancialYear::UpdateFYearByDBType()
{
    rollOver(true);
}

void FinancialYear::rollOver(bool serverAware)
{
    RolloverPlan plan = rollover_.plan(listing_, serverAware, globel_.services().clock.now());
    if (attempt_ == Attempt::Last) {
        // The plan holds the rows' texts alone from here, and lets go of
        // them once its insert holds them: a value of many megabytes is then
        // not held a third time while it is written.
        listing_.active.reset();
        listing_.next->row = listing_.next->row.key();
    }
    lastBackup_ = rollover_.run(std::move(plan), tag_);
}

RolloverPlan FinancialYear::planUpdate()
{
    return rollover_.plan(listing_, view_.optKaSelected(), globel_.services().clock.now(), true);
}

QString FinancialYear::SQLResult(const QString& Sql)
{
    if (Sql.isEmpty())
        return QString();
    return fyear::SQLResult(globel_.state().connection(), Sql);
}

CommandOutcome FinancialYear::LoadFYearGrid(const QString& location, const QString& fileName)
{
    const RunState& state = globel_.state();
    listing_ = FinancialYearListing();
    listing_.location = location;
    listing_.fileName = fileName;
    listing_.dbType = state.DBType;
    view_.showHeadings();
    state.connection().readRecordSet(FinancialYearTable::ListQuery,
                                     [this](RecordSet& batch) { view_.showRows(YearRows(std::move(batch))); });
    view_.showColumns();
    return findNextYear();
}

CommandOutcome FinancialYear::findNextYear()
{
    const RunState& state = globel_.state();
    Services& services = globel_.services();
    RecordSet rs = state.connection().openRecordSet(FinancialYearTable::activeYearQuery(state.DBType));
    if (rs.recordCount() < 1) {
        services.dialogs.messageBox(QStringLiteral("Please Contact Your Vendor!!!"), MsgStyle::Critical, QString());
        return CommandOutcome::NoNextYear;
    }
    const YearRow active = YearRow::read(rs);
    rs.close();

    // One unreadable date in the active row must not cost the operator the
    // window: the listing stays, only the next year is missing.
    NextYear next;
    try {
        next = NextFinancialYear::compute(active, state.DBType, services.regional);
    } catch (const RunTimeError& error) {
        services.dialogs.messageBox(error.description(), MsgStyle::Critical, QString());
        return CommandOutcome::NoNextYear;
    }
    tag_ = next.row.Tag;
    listing_.active = active;
    listing_.activeStart = NextFinancialYear::dayOf(active.SDOFY, state.DBType, services.regional).value_or(QDate());
    listing_.next = next;
    view_.showNextYear(next.row);
    return CommandOutcome::Listed;
}

} // namespace fyear
