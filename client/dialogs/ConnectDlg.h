#pragma once

#include "hosts/HostProfile.h"

#include "dialogs/HandheldDialog.h"

class QComboBox;
class QPushButton;

// Connect (template 131): picks the profile to connect to, and can bring up the dial-up
// connection named by the Dial setting first. "Go!" is the OK button; it is enabled only while
// a listed profile is selected, so the result is always a record of the document's list.
class CConnectDlg : public CHandheldDialog {
    Q_OBJECT
public:
    enum {
        IDD = 131,
        IDC_HOSTS = 1007,
        IDC_DIAL_UP = 1022,
    };

    // `dial` is the name of the dial-up connection ("Dial up..." is disabled when it is empty).
    CConnectDlg(HostList& hostList, const QString& dial, QWidget* parent = nullptr);

    // The record of the host list chosen with "Go!"; nothing before that or after Cancel.
    CHostProfile* chosen() const { return m_chosen; }

    void accept() override;

    void OnDialUp();

protected:
    void initDialog() override;

private:
    CHostProfile* selectedRecord() const;

    HostList& m_hostList;
    CHostProfile* m_chosen = nullptr;
    QString m_dial;

    QComboBox* m_hosts;
    QPushButton* m_go;
};
