/*
 * Runs the two host dialogs modally over the caller's list; a connect dialog that is not accepted
 * yields a null pointer.
 */
#include "hosts/HostCommands.h"

#include "hosts/ConnectDlg.h"
#include "hosts/HostsDlg.h"

void OnHosts(QWidget* parent, HostList& list, const QString& mail)
{
    CHostsDlg dialog(list, mail, parent);
    dialog.exec();
}

CHostProfile* RunConnectDialog(QWidget* parent, HostList& list, const QString& dial)
{
    CConnectDlg dialog(list, dial, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.chosen() : nullptr;
}
