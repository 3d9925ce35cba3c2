/*
 * Keeps the button states in a three-entry array indexed by the BackUpButton value, counts focus
 * requests, and reports each button change to an optional callback.
 */
#include "backup/MemoryBackupView.h"

namespace fyear {

void MemoryBackUpView::focusLocation()
{
    ++locationFocusRequests_;
}

bool MemoryBackUpView::buttonEnabled(BackUpButton button) const
{
    return enabled_[static_cast<int>(button)];
}

void MemoryBackUpView::setButtonEnabled(BackUpButton button, bool enabled)
{
    enabled_[static_cast<int>(button)] = enabled;
    if (onButtonChanged)
        onButtonChanged(button, enabled);
}

bool MemoryBackUpView::allButtonsEnabled() const
{
    return enabled_[0] && enabled_[1] && enabled_[2];
}

} // namespace fyear
