#pragma once

#include <QString>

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
class FinancialYear {
public:
    FinancialYear(Globel& globel, FinancialYearView& view);

    // Runs before the window is first shown: picks "Ka5" when the installation
    // has a type file, "Vel" otherwise, then loads.
    void Form_Load();
    // "Load Data".
    void cmd_initial_Click();
    // "E&xit": asks, and on Yes ends the program.
    void CmdExit_Click();

    // The first column of the first row of Sql, as text; "" for an empty Sql
    // (nothing is sent) or a query without rows. Errors go to the caller.
    QString SQLResult(const QString& Sql);

    // The window's own Tag text: the next year's tag after a load.
    const QString& Tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }

private:
    void LoadFYearGrid();
    void appendNextYear(int listedRows);

    Globel& globel_;
    FinancialYearView& view_;
    QString tag_;
};

} // namespace fyear
