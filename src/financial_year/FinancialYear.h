#pragma once

#include "environment/CommandGuard.h"
#include "financial_year/CommandOutcome.h"
#include "financial_year/FinancialYearListing.h"
#include "financial_year/PlanExecutor.h"
#include "financial_year/Rollover.h"
#include "financial_year/RolloverPlan.h"
#include "financial_year/RolloverVerdict.h"

#include <QDate>
#include <QString>

namespace fyear {

class FinancialYearView;
class InstallationService;

// The handlers of the main window FinancialYear: choosing the software
// version, loading the FinancialYear table with the computed next year (the
// listing, which the view shows), the update and leaving. Controls are
// reached through the view, everything else through the installation's service.
//
// Errors that these handlers do not trap are thrown as RunTimeError; whoever
// delivers the event shows them and ends the program.
//
// Each command reports what it did, the end of the program included: a
// handler never ends it itself. While one command runs (it may yield to the
// event loop), any other command is turned away and reports Nothing.
class FinancialYear {
public:
    // The days on which the rollover may run; the window's button keeps to
    // the first day.
    using DateGuard = fyear::DateGuard;

    FinancialYear(InstallationService& service, FinancialYearView& view);

    // Runs before the window is first shown: picks "Ka5" when the installation
    // has a type file, "Vel" otherwise, then loads.
    CommandOutcome Form_Load();
    // "Load Data".
    CommandOutcome cmd_initial_Click();
    // "E&xit": asks; Yes reports Exit.
    CommandOutcome CmdExit_Click();
    // "Update Financial Year": on the new year's first day only, the rollover
    // of the chosen version; RolledOver when it completes. Traps every error
    // and shows its description (Failed).
    CommandOutcome cmdFYearUpdate_Click();
    // The same button in the window, with the operator's way forward: after
    // the date guard's refusal, the message line says when the rollover is
    // due, and after a missed first day, while that year runs, a Yes/No
    // question offers to catch it up (the catch-up's own plan and guard).
    // After a rollover, a message names its backup file, so that it can be
    // read and copied.
    CommandOutcome updateFromWindow();
    // The message line's text after verdict's refusal: when the rollover is
    // due, its dates in the regional short date as the grid shows them; ""
    // without a next year.
    QString dueLine(const RolloverVerdict& verdict) const;
    // Whether the listing serves again after a rollover's attempt.
    enum class Attempt {
        Again, // the window: a failed write may be tried again with the same listing
        Last,  // nothing lists or tries again afterwards: the listing keeps the
               // next year's dates, number and tag only, and its rows' other
               // texts are the rollover's alone, let go of once written
    };
    // The same command under the date guard given; Refused when the verdict
    // on today does not let it write (lastVerdict says why).
    CommandOutcome updateFinancialYear(DateGuard guard, Attempt attempt = Attempt::Again);

    // The rollovers of the plan made now; errors go to the caller.
    void UpdateFYearAccess();
    void UpdateFYearByDBType();

    // What the last load found.
    const FinancialYearListing& listing() const { return listing_; }

    // What "Update Financial Year" would do now with the version selected,
    // date guard aside, worked out with reads only, the rows afterwards
    // included: nothing is written. Needs a listed next year. Errors go to
    // the caller.
    RolloverPlan planUpdate();
    // The verdict the last attempt at a rollover was given, before anything
    // was read again: what the commands without a window report after it.
    const RolloverVerdict& lastVerdict() const { return lastVerdict_; }
    // The full name of the last rollover's backup, as written; "" before one.
    const QString& lastBackup() const { return lastBackup_; }
    // True while a command runs; the window is not closed meanwhile.
    bool commandRunning() const { return guard_.running(); }

    // The first column of the first row of Sql, as text; "" for an empty Sql
    // (nothing is sent) or a query without rows. Errors go to the caller.
    QString SQLResult(const QString& Sql);

    // The window's own Tag text: the next year's tag after a load.
    const QString& Tag() const { return tag_; }

private:
    CommandOutcome loadData();
    CommandOutcome LoadFYearGrid(const QString& location, const QString& fileName);
    CommandOutcome findNextYear();
    CommandOutcome update(DateGuard guard, Attempt attempt);
    void showBackupName();
    void rollOver(bool serverAware);

    InstallationService& service_;
    FinancialYearView& view_;
    QString tag_;
    QString lastBackup_;
    CommandGuard guard_;
    FinancialYearListing listing_;
    // The attempt the rollover under way is.
    Attempt attempt_ = Attempt::Again;
    RolloverVerdict lastVerdict_;
    Rollover rollover_;
    PlanExecutor executor_;
};

} // namespace fyear
