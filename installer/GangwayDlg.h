#pragma once

#include "Device.h"
#include "GangwayContext.h"

#include <QByteArray>
#include <QDialog>
#include <QIcon>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;

namespace gangway {

// Control ids of the main dialog, used as the controls' object names.
enum ControlId { IDC_PROCEED = 1, IDC_CANCEL = 2, IDC_APPNAME = 1000 };

// The system-menu command that opens the About box.
inline constexpr int IDM_ABOUTBOX = 16;

// The installer's main dialog (template 102): checks the device, reads the INI file, and on
// "Proceed" runs the install steps; the button then reads "Finish".
class CGangwayDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 102 };

    explicit CGangwayDlg(GangwayContext context, QWidget* parent = nullptr);

    // Opens the dialog and runs it modally; returns how it closed.
    int DoModal();

    // The opening steps. False when the dialog has closed as cancelled.
    bool OnInitDialog();

    // Button 1: "Proceed" the first time, "Finish" afterwards.
    void OnProceed();

    // A system-menu command (offered in the dialog's context menu).
    void OnSysCommand(int id);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool CheckDeviceConnection();

    GangwayContext m_context;
    QString m_iniPath;
    QByteArray m_deviceNameSource;
    QIcon m_icon;
    std::optional<Device> m_device;
    bool m_installStarted = false;

    QLabel* m_appName = nullptr;
    QPushButton* m_proceed = nullptr;
};

} // namespace gangway
