#pragma once

#include "environment/Notice.h"
#include "platform/Dialogs.h"

#include <QString>

namespace fyear {

class RegionalSettings;

// A notice or a question as a message box shows it.
struct ShownMessage {
    QString text;
    MsgStyle style = MsgStyle::OkOnly;
    // "" for the program's own title.
    QString caption;
};

// The one place that knows how each notice and question reads: its text,
// icon and caption. Dates are in the regional short date, as the listing
// shows them, unless the text names them as ISO dates.
ShownMessage messageOf(const Notice& notice);
ShownMessage messageOf(const Question& question, const RegionalSettings& regional);

// The service's operator through Dialogs: in the window Qt's message boxes,
// without one the console's "caption: text" lines on standard error (where
// every question is answered No).
class MessageBoxes : public Reporter {
public:
    MessageBoxes(Dialogs& dialogs, const RegionalSettings& regional);

    void tell(const Notice& notice) override;
    bool confirm(const Question& question) override;
    QString settingsNumber() override;
    QString installationFolder(const QString& start) override;

private:
    Dialogs& dialogs_;
    const RegionalSettings& regional_;
};

} // namespace fyear
