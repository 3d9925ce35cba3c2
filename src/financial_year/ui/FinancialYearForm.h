#pragma once

#include "financial_year/CommandOutcome.h"
#include "financial_year/FinancialYearView.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace fyear {

class FinancialYear;
class HeadedTableView;
class ListingModel;
class RunTimeError;

// The main window as the operator sees it: lays out the controls of the
// design and forwards their events to the handlers (FinancialYear).
class FinancialYearForm : public QWidget, public FinancialYearView {
    Q_OBJECT
public:
    // Receives an error that no handler traps; the window's run then ends.
    using UntrappedError = std::function<void(const RunTimeError&)>;
    // Ends the window's run with the exit status given, at once.
    using Ended = std::function<void(int exitStatus)>;

    explicit FinancialYearForm(QWidget* parent = nullptr);
    ~FinancialYearForm() override;

    // Wires the buttons to the handlers; a command whose outcome ends the
    // program calls ended.
    void connectHandlers(FinancialYear& handlers, UntrappedError untrapped, Ended ended);

    // FinancialYearView
    bool optVelSelected() const override;
    bool optKaSelected() const override;
    void selectOptVel() override;
    void selectOptKa() override;
    void setLocationText(const QString& text) override;
    QString locationText() const override;
    void setFileNameText(const QString& text) override;
    QString fileNameText() const override;
    void setLblmsgCaption(const QString& text) override;
    QString lblmsgCaption() const override;
    ListingModel& listingModel() override;
    // The grid's column widths as designed, both scroll bars and column
    // resizing by the operator.
    void showColumns() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void run(CommandOutcome (FinancialYear::*handler)());

    QRadioButton* optVel;
    QRadioButton* optKa;
    QLabel* Label3;
    QLineEdit* Location;
    QLabel* Label1;
    QLineEdit* FileName;
    QPushButton* cmd_initial;
    QPushButton* cmdFYearUpdate;
    QPushButton* CmdExit;
    QLabel* lblmsg;
    HeadedTableView* Grd;
    ListingModel* listing_;

    QString lblmsgCaption_;
    FinancialYear* handlers_ = nullptr;
    UntrappedError untrapped_;
    Ended ended_;
};

} // namespace fyear
