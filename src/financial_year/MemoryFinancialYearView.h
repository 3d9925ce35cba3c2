/*
 * Keeps each control's state as plain fields and draws nothing: a setter stores a value and its
 * getter returns the last one stored. The version is one enum, so selecting one option deselects
 * the other. The listing model is held here by value.
 */
#pragma once

#include "financial_year/FinancialYearView.h"
#include "financial_year/ListingModel.h"

namespace fyear {

// The main window's controls held in memory: the windowless front end's
// window, and the one the handlers' tests look at.
class MemoryFinancialYearView : public FinancialYearView {
public:
    bool optVelSelected() const override { return version_ == Version::Vel; }
    bool optKaSelected() const override { return version_ == Version::Ka; }
    void selectOptVel() override { version_ = Version::Vel; }
    void selectOptKa() override { version_ = Version::Ka; }

    void setLocationText(const QString& text) override { location_ = text; }
    QString locationText() const override { return location_; }
    void setFileNameText(const QString& text) override { fileName_ = text; }
    QString fileNameText() const override { return fileName_; }

    void setLblmsgCaption(const QString& text) override { lblmsg_ = text; }
    QString lblmsgCaption() const override { return lblmsg_; }

    ListingModel& listingModel() override { return listing_; }

private:
    enum class Version { None, Vel, Ka };
    // Until a select call is made, both optVelSelected and optKaSelected report false.
    Version version_ = Version::None;
    QString location_;
    QString fileName_;
    QString lblmsg_;
    ListingModel listing_;
};

} // namespace fyear
