#pragma once

#include <QDialog>

// Base of the client's dialogs: OnInitDialog() runs once, when the dialog is first shown and
// before it appears, to copy the values the dialog was given into its controls.
class CDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    void setVisible(bool visible) override;

protected:
    virtual void OnInitDialog() = 0;

private:
    bool m_initialised = false;
};
