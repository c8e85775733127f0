#pragma once

#include "dialogs/HandheldDialog.h"

#include <QString>
#include <cstdint>

class QCheckBox;
class QLineEdit;

// General Options (dialog 140): splash screen, delete confirmation, soft scrolling of the
// status box and the e-mail address given as the anonymous FTP password.
class CGeneralOptionsDlg : public CHandheldDialog {
    Q_OBJECT
public:
    enum ControlId { IDC_CONFIRM_DELETE = 1011, IDC_MAIL = 1013, IDC_SPLASH = 1017, IDC_SOFT = 1019 };
    explicit CGeneralOptionsDlg(QWidget* parent = nullptr);

    std::int32_t m_confirmDelete = 0;
    std::int32_t m_splash = 0;
    QString m_mail;
    std::int32_t m_soft = 0;

    void accept() override;

protected:
    void initDialog() override;

private:
    QCheckBox* m_confirmDeleteBox;
    QCheckBox* m_splashBox;
    QLineEdit* m_mailEdit;
    QCheckBox* m_softBox;
};
