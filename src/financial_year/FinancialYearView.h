#pragma once

#include "financial_year/ListingModel.h"
#include "platform/RegionalSettings.h"

#include <QString>

namespace fyear {

// The controls of the main window as its handlers see them. The Qt form and
// the windowless front end each provide one. Window thread only.
class FinancialYearView {
public:
    virtual ~FinancialYearView() = default;

    // The two software versions form one group: selecting one clears the
    // other; at first neither is selected.
    virtual bool optVelSelected() const = 0;
    virtual bool optKaSelected() const = 0;
    virtual void selectOptVel() = 0;
    virtual void selectOptKa() = 0;

    // Where the data is; shown only, nothing reads them back.
    virtual void setLocationText(const QString& text) = 0;
    virtual QString locationText() const = 0;
    virtual void setFileNameText(const QString& text) = 0;
    virtual QString fileNameText() const = 0;

    // The message line.
    virtual void setLblmsgCaption(const QString& text) = 0;
    virtual QString lblmsgCaption() const = 0;

    // The listing the grid Grd shows; owned by the view.
    virtual ListingModel& listingModel() = 0;

    // Shows a listing as it is loaded: its headings before the table is
    // read, its rows a batch at a time as they are read, the columns laid
    // out once they are all there (their widths, scroll bars and resizing,
    // where the view has a grid), then its next year. Through the listing
    // model, unless a view shows the listing another way (the windowless
    // mode writes it out).
    virtual void showHeadings() { listingModel().clear(); }
    virtual void showRows(YearRows rows) { listingModel().appendRows(std::move(rows)); }
    virtual void showColumns() {}
    virtual void showNextYear(const YearRow& next) { listingModel().setNextYear(next); }

    // The regional settings whose short date format the years' dates are
    // shown in: the handlers give theirs when they take the view.
    void showDatesIn(const RegionalSettings& regional)
    {
        regional_ = &regional;
        listingModel().showDatesIn(regional);
    }
    const RegionalSettings& regional() const
    {
        static const RegionalSettings defaults;
        return regional_ ? *regional_ : defaults;
    }

private:
    const RegionalSettings* regional_ = nullptr;
};

} // namespace fyear
