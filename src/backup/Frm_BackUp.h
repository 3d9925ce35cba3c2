#pragma once

#include "backup/BackUpView.h"
#include "backup/BackUpWindow.h"
#include "platform/Services.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace fyear {

// The data backup window, "Data BackUp": lays out its controls at their places
// in twips, scaled to the screen, and hands every event to BackUpWindow. The
// controls carry their design names as object names.
class Frm_BackUp : public QWidget, public BackUpView {
    Q_OBJECT
public:
    explicit Frm_BackUp(Services services, QWidget* parent = nullptr);
    ~Frm_BackUp() override;

    BackUpWindow& handlers() { return handlers_; }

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
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPushButton* button(BackUpButton which) const;
    QRadioButton* option(BackUpOption which) const;

    BackUpWindow handlers_;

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
};

} // namespace fyear
