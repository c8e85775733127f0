#pragma once

#include "dialogs/Dialog.h"

// The About box (dialog 100): the program's picture, bitmap 129, filling the dialog.
// It opens centred over its owner's window.
class CAboutDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int TemplateId = 100;

    explicit CAboutDlg(QWidget* owner);

protected:
    void OnInitDialog() override;
};
