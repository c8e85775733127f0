#pragma once

#include "hosts/HostProfile.h"

#include "dialogs/HandheldDialog.h"

class QListWidget;
class QListWidgetItem;

// Hosts (template 132): lists the profiles and adds, edits and deletes them. The dialog works
// on copies; OK replaces the content of the document's list with them, Cancel drops them.
class CHostsDlg : public CHandheldDialog {
    Q_OBJECT
public:
    enum {
        IDD = 132,
        IDC_FRIENDLY_NAMES = 1008,
        IDC_ADD = 1009,
        IDC_DELETE = 1010,
        IDC_EDIT = 1011,
    };

    // `email` is handed on to Host Properties for "Anonymous login".
    CHostsDlg(HostList& hostList, const QString& email, QWidget* parent = nullptr);

    void accept() override;
    void reject() override;

    void OnAdd();
    void OnEdit();
    void OnDelete();

protected:
    void initDialog() override;

private:
    static CHostProfile* recordOf(const QListWidgetItem* item);
    int selectedRow() const;
    void addItem(CHostProfile* record);

    HostList& m_hostList;
    HostList m_working;
    QString m_email;
    QListWidget* m_names;
};
