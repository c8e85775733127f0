#pragma once

#include <QDialog>

// The About box (dialog 100): the program's picture, bitmap 129, filling the dialog.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int TemplateId = 100;

    explicit CAboutDlg(QWidget* owner);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    bool m_initialised = false;
};
