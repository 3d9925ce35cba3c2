#pragma once

#include "environment/CommandGuard.h"
#include "financial_year/CommandOutcome.h"
#include "financial_year/Rollover.h"
#include "financial_year/RolloverPlan.h"

#include <QString>
#include <QStringList>

namespace fyear {

class FinancialYearView;
class Globel;

// The handlers of the main window FinancialYear: choosing the software
// version, loading and listing the FinancialYear table with the computed next
// year, and leaving. Controls are reached through the view, everything else
// through Globel and its services.
//
// Errors that these handlers do not trap are thrown as RunTimeError; whoever
// delivers the event passes them to the entry point, which shows them and
// ends the program.
//
// Each command reports what it did. While one command runs (it may yield to
// the event loop), any other command is turned away and reports Nothing.
class FinancialYear {
public:
    FinancialYear(Globel& globel, FinancialYearView& view);

    // Runs before the window is first shown: picks "Ka5" when the installation
    // has a type file, "Vel" otherwise, then loads.
    CommandOutcome Form_Load();
    // "Load Data".
    CommandOutcome cmd_initial_Click();
    // "E&xit": asks, and on Yes ends the program.
    CommandOutcome CmdExit_Click();
    // "Update Financial Year": on the new year's first day only, the rollover
    // of the chosen version; it ends the program when it completes. Traps
    // every error and shows its description (Failed).
    CommandOutcome cmdFYearUpdate_Click();

    // The rollovers; errors go to the caller. Neither returns on success.
    void UpdateFYearAccess();
    void UpdateFYearByDBType();

    // The grid row of the next year that the last load appended; -1 when it
    // appended none.
    int nextYearRow() const { return nextYearRow_; }
    // The active row that the listed next year was worked out from; empty
    // when no next year was listed.
    const QStringList& loadedActive() const { return loadedActive_; }

    // What "Update Financial Year" would do now with the version selected,
    // date guard aside, worked out with reads only: nothing is written.
    // Needs a listed next year. Errors go to the caller.
    RolloverPlan planUpdate();
    // True while a command runs; the window is not closed meanwhile.
    bool commandRunning() const { return guard_.running(); }

    // The first column of the first row of Sql, as text; "" for an empty Sql
    // (nothing is sent) or a query without rows. Errors go to the caller.
    QString SQLResult(const QString& Sql);

    // The window's own Tag text: the next year's tag after a load.
    const QString& Tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }

private:
    CommandOutcome loadData();
    CommandOutcome LoadFYearGrid();
    CommandOutcome appendNextYear(int listedRows);

    Globel& globel_;
    FinancialYearView& view_;
    QString tag_;
    CommandGuard guard_;
    int nextYearRow_ = -1;
    QStringList loadedActive_; // the active row the next year was worked out from
    Rollover rollover_;
};

} // namespace fyear
