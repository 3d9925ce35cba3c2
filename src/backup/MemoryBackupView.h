#pragma once

#include "backup/BackupView.h"

#include <functional>

namespace fyear {

// The data backup window's controls held in memory: the view of the windowless
// mode, and the view that handler tests read back.
class MemoryBackUpView : public BackUpView {
public:
    QString locationText() const override { return location_; }
    void setLocationText(const QString& text) override { location_ = text; }
    QString fileNameText() const override { return fileName_; }
    void setFileNameText(const QString& text) override { fileName_ = text; }

    void focusLocation() override;

    bool buttonEnabled(BackUpButton button) const override;
    void setButtonEnabled(BackUpButton button, bool enabled) override;

    BackUpOption selectedOption() const override { return option_; }
    void selectOption(BackUpOption option) override { option_ = option; }

    // True when every command button is enabled.
    bool allButtonsEnabled() const;
    // How often the focus was moved to `Location`.
    int locationFocusRequests() const { return locationFocusRequests_; }

    // Runs after a button's state was set (to follow the order of events).
    std::function<void(BackUpButton, bool)> onButtonChanged;

private:
    QString location_;
    QString fileName_;
    bool enabled_[3] = {true, true, true};
    BackUpOption option_ = BackUpOption::None;
    int locationFocusRequests_ = 0;
};

} // namespace fyear
