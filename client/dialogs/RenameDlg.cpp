/*
 * Shows two names and hands the texts back through public members, which the caller sets before
 * running the dialog; they change only on OK.
 */
#include "dialogs/RenameDlg.h"

#include <QBoxLayout>
#include <QLineEdit>

CRenameDlg::CRenameDlg(QWidget* parent)
    : CHandheldDialog(QStringLiteral("Rename"), parent)
{
    m_oldNameEdit = addLabelledEdit(IDC_OLD_NAME, QStringLiteral("Old name and path:"));
    m_oldNameEdit->setReadOnly(true);
    m_newNameEdit = addLabelledEdit(IDC_NEW_NAME, QStringLiteral("New name:"));
    mainLayout()->addStretch();
    addButtonRow();
    // The new name stands second on screen but is the one to type, so it leads the tab order.
    setTabOrder(m_newNameEdit, m_oldNameEdit);
}

void CRenameDlg::initDialog()
{
    m_newNameEdit->setText(m_newName);
    m_oldNameEdit->setText(m_oldName);
    m_newNameEdit->setFocus();
}

void CRenameDlg::accept()
{
    m_newName = m_newNameEdit->text();
    m_oldName = m_oldNameEdit->text();
    CHandheldDialog::accept();
}
