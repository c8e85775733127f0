/*
 * Runs the host dialogs modally on the caller's list; a record returned by runConnectDialog()
 * still belongs to that list.
 */
#include "dialogs/HostCommands.h"

#include "dialogs/ConnectDlg.h"
#include "dialogs/HostsDlg.h"

void runHostsDialog(QWidget* parent, HostList& list, const QString& mail)
{
    CHostsDlg dialog(list, mail, parent);
    dialog.exec();
}

CHostProfile* runConnectDialog(QWidget* parent, HostList& list, const QString& dial)
{
    CConnectDlg dialog(list, dial, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.chosen() : nullptr;
}
