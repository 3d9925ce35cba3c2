/*
 * Carries out the main window's commands: loading picks the version, opens the database, lists the
 * year table and works out the next financial year; the update commands judge by today's date
 * whether the rollover may run and then write it. Every public command first checks guard_ and
 * returns Nothing while another runs, holding a Scope for its own duration. A load fills listing_
 * and tag_, which every later update reads, so an update relies on an earlier load; update also
 * keeps lastVerdict_ for the refusal line and lastBackup_ for the backup notice. Each command
 * reports a CommandOutcome that its caller acts on.
 */
#include "financial_year/FinancialYear.h"

#include "environment/InstallationService.h"
#include "financial_year/FinancialYearTable.h"
#include "financial_year/FinancialYearView.h"
#include "financial_year/NextFinancialYear.h"
#include "financial_year/YearText.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/Paths.h"
#include "platform/RegionalSettings.h"
#include "platform/RunTimeError.h"

namespace fyear {

FinancialYear::FinancialYear(InstallationService& service, FinancialYearView& view)
    : service_(service), view_(view), rollover_(service), executor_(service)
{
    // Set at construction so that the grid's first listing already uses the regional date format.
    view_.showDatesIn(service_.services().regional);
}

CommandOutcome FinancialYear::Form_Load()
{
    if (guard_.running())
        return CommandOutcome::Nothing;
    CommandGuard::Scope running(guard_);
    // automaticVersion reads the type file; the radio button it selects is what loadData then goes
    // by.
    if (service_.automaticVersion() == SoftwareVersion::Ka5)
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
    const InstallationDetails& installation = service_.installation();
    // With neither version selected nothing is opened, and the operator is told why.
    if (!view_.optVelSelected() && !view_.optKaSelected()) {
        service_.reporter().tell({.kind = Notice::Kind::NoVersionChosen});
        return CommandOutcome::Nothing;
    }
    const bool vel = view_.optVelSelected();
    const ConnectOutcome connected = service_.open(vel ? SoftwareVersion::Vel : SoftwareVersion::Ka5);
    // A fatal stop returns before the text boxes are filled, since the program must end without
    // anything more.
    if (connected == ConnectOutcome::FatalStop)
        return CommandOutcome::FatalStop;
    QString location;
    QString fileName;
    if (vel) {
        // For Vel the location box shows the type, which open has just set to Access.
        location = installation.type;
        fileName = paths::shownPath(installation.dataPath);
    } else {
        location = installation.serverName;
        // On a server the name is the database's; on Access, its file's path.
        fileName = installation.kind == DatabaseKind::AccessFile ? paths::shownPath(installation.databaseName)
                                                                 : installation.databaseName;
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
    return service_.reporter().confirm({.kind = Question::Kind::Exit}) ? CommandOutcome::Exit
                                                                      : CommandOutcome::Nothing;
}

CommandOutcome FinancialYear::cmdFYearUpdate_Click()
{
    // The strict first-day guard; the attempt is left to the header's default.
    return updateFinancialYear(DateGuard::FirstDay);
}

QString FinancialYear::dueLine(const RolloverVerdict& verdict) const
{
    using Reason = RolloverVerdict::Reason;
    // In the regional short date, as the grid above shows the years' dates.
    const RegionalSettings& regional = service_.services().regional;
    // Dates are formatted through the regional settings, as the grid shows them.
    const auto shown = [&regional](const QDate& date) { return regional.formatDate(date); };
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
    // No due line for these; the caller then shows an empty message line.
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
    // The first try is held to the first day; only a Missed verdict leads on to the catch-up
    // below.
    CommandOutcome outcome = update(DateGuard::FirstDay, Attempt::Again);
    if (outcome == CommandOutcome::Refused) {
        view_.setLblmsgCaption(dueLine(lastVerdict_));
        // A missed first day while its year runs: the catch-up may write.
        if (lastVerdict_.reason != RolloverVerdict::Reason::Missed)
            return outcome;
        // The question names the next year's tag and its start and end days, the window in which
        // catching up may write.
        const NextYear& next = *listing_.next;
        if (!service_.reporter().confirm(
                {.kind = Question::Kind::CatchUp, .tag = next.row.Tag, .from = next.start, .to = next.end}))
            return outcome;
        outcome = update(DateGuard::CatchUp, Attempt::Again);
    }
    // The backup's name is told only once a rollover has written.
    if (outcome == CommandOutcome::RolledOver)
        showBackupName();
    return outcome;
}

void FinancialYear::showBackupName()
{
    // An empty name means no backup name was returned, so nothing is told.
    if (lastBackup_.isEmpty())
        return;
    service_.reporter().tell({.kind = Notice::Kind::BackupKept, .path = lastBackup_});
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
    // Kept in a member because rollOver reads it to decide whether to release the listing's rows.
    attempt_ = attempt;
    Services& services = service_.services();
    try {
        // Kept in lastVerdict_ so that updateFromWindow can build its due line from the same
        // verdict.
        lastVerdict_ = RolloverVerdict::of(listing_, services.clock.now().date(), guard);
        // Without a next year there is nothing to add.
        if (lastVerdict_.reason == RolloverVerdict::Reason::NoNextYear) {
            service_.reporter().tell({.kind = Notice::Kind::NoNextYear});
            return CommandOutcome::Failed;
        }
        if (!lastVerdict_.goesAhead()) {
            // The notice depends on the guard: a first-day refusal, or the catch-up window's from
            // and to days.
            if (guard == DateGuard::FirstDay)
                service_.reporter().tell({.kind = Notice::Kind::NotTheFirstDay});
            else
                service_.reporter().tell(
                    {.kind = Notice::Kind::OutsideCatchUp, .from = listing_.next->start, .to = listing_.next->end});
            return CommandOutcome::Refused;
        }
        // The selected version chooses the writer; with neither selected nothing is written.
        if (view_.optVelSelected())
            UpdateFYearAccess();
        else if (view_.optKaSelected())
            UpdateFYearByDBType();
        else
            return CommandOutcome::Nothing;
        return CommandOutcome::RolledOver;
    } catch (const RunTimeError& error) {
        service_.reporter().tell({.kind = Notice::Kind::RolloverFailed, .detail = error.description()});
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
    // The plan is built from the full listing before any part of it is released below.
    RolloverPlan plan = rollover_.plan(listing_, serverAware, service_.services().clock.now());
    if (attempt_ == Attempt::Last) {
        // The plan holds the rows' texts alone from here, and lets go of
        // them once its insert holds them: a value of many megabytes is then
        // not held a third time while it is written.
        listing_.active.reset();
        listing_.next->row = listing_.next->row.key();
    }
    // The executor's return is kept as lastBackup_ for showBackupName.
    lastBackup_ = executor_.run(std::move(plan), tag_, view_);
}

RolloverPlan FinancialYear::planUpdate()
{
    // Builds a plan without running it, with the server-aware choice following the Ka5 selection.
    return rollover_.plan(listing_, view_.optKaSelected(), service_.services().clock.now(), true);
}

QString FinancialYear::SQLResult(const QString& Sql)
{
    // Returning before connection() means an empty query never throws for a missing connection.
    if (Sql.isEmpty())
        return QString();
    return fyear::SQLResult(service_.connection(), Sql);
}

CommandOutcome FinancialYear::LoadFYearGrid(const QString& location, const QString& fileName)
{
    const InstallationDetails& installation = service_.installation();
    // The listing is reset so that a failed find below leaves no next year from an earlier load.
    listing_ = FinancialYearListing();
    listing_.location = location;
    listing_.fileName = fileName;
    listing_.dbType = installation.type;
    view_.showHeadings();
    // Rows reach the view batch by batch as they are read, not after the whole table.
    service_.connection().readRecordSet(FinancialYearTable::ListQuery,
                                     [this](RecordSet& batch) { view_.showRows(YearRows(std::move(batch))); });
    view_.showColumns();
    return findNextYear();
}

CommandOutcome FinancialYear::findNextYear()
{
    const InstallationDetails& installation = service_.installation();
    Services& services = service_.services();
    RecordSet rs = service_.connection().openRecordSet(FinancialYearTable::activeYearQuery(installation.type));
    // Without an active row the table stays listed, but no next year exists for an update to use.
    if (rs.recordCount() < 1) {
        service_.reporter().tell({.kind = Notice::Kind::NoActiveYear});
        return CommandOutcome::NoNextYear;
    }
    const YearRow active = YearRow::read(rs);
    rs.close();

    // One unreadable date in the active row must not cost the operator the
    // window: the listing stays, only the next year is missing.
    NextYear next;
    try {
        next = NextFinancialYear::compute(active, installation.type, services.regional);
    } catch (const RunTimeError& error) {
        service_.reporter().tell({.kind = Notice::Kind::NextYearUnreadable, .detail = error.description()});
        return CommandOutcome::NoNextYear;
    }
    // tag_ is what rollOver later hands the executor with the plan.
    tag_ = next.row.Tag;
    listing_.active = active;
    // An unreadable start day leaves activeStart as an invalid QDate rather than failing the load.
    listing_.activeStart = NextFinancialYear::dayOf(active.SDOFY, installation.type, services.regional).value_or(QDate());
    listing_.next = next;
    view_.showNextYear(next.row);
    return CommandOutcome::Listed;
}

} // namespace fyear
