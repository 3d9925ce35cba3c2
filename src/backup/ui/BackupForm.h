#pragma once

#include "backup/BackupView.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace fyear {

class BackUpWindow;
class RunTimeError;

// The data backup window, "Data BackUp", as the operator sees it: lays out its
// controls at their places in twips, scaled to the screen, and forwards their
// events to the handlers (BackUpWindow) once they are connected. The controls
// carry their design names as object names.
class Frm_BackUp : public QWidget, public BackUpView {
    Q_OBJECT
public:
    // Receives an error that no handler traps; it does not return.
    using UntrappedError = std::function<void(const RunTimeError&)>;

    explicit Frm_BackUp(QWidget* parent = nullptr);
    ~Frm_BackUp() override;

    // Wires the buttons and the two text boxes' key presses to the handlers.
    // Until then the buttons do nothing, and the boxes, being read-only, take
    // no typing anyway. Exit answered Yes closes the window at once, asking
    // nothing more, and so emits closed().
    void connectHandlers(BackUpWindow& handlers, UntrappedError untrapped);

    // BackUpView
    QString locationText() const override;
    void setLocationText(const QString& text) override;
    QString fileNameText() const override;
    void setFileNameText(const QString& text) override;
    void focusLocation() override;
    bool buttonEnabled(BackUpButton button) const override;
    void setButtonEnabled(BackUpButton button, bool enabled) override;
    BackUpOption selectedOption() const override;
    void selectOption(BackUpOption option) override;

signals:
    // The window has closed: by its close box, or by Exit answered Yes. Either
    // way the program is to end with ExitStatus::Ok.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPushButton* button(BackUpButton which) const;
    QRadioButton* option(BackUpOption which) const;
    // Runs a handler, handing what it does not trap to the untrapped-error path.
    void run(const std::function<void()>& handler);

    QRadioButton* Chk_Tessel;
    QRadioButton* Chk_Hospital;
    QRadioButton* chk_Path;
    QLabel* Label3;
    QLineEdit* Location;
    QLabel* Label1;
    QLineEdit* FileName;
    QPushButton* Command1;
    QPushButton* cmd_DataBackUp;
    QPushButton* CmdExit;

    BackUpWindow* handlers_ = nullptr;
    UntrappedError untrapped_;
};

} // namespace fyear
