/*
 * Builds the rename dialog, with a read-only old name above an editable new one. initDialog copies
 * the two strings into the edit boxes and accept copies them back, so the caller finds the result
 * in the members.
 */
#include "hosts/RenameDlg.h"

#include "hosts/HostDialogLayout.h"

#include <QBoxLayout>
#include <QLineEdit>

CRenameDlg::CRenameDlg(QWidget* parent)
    : CHandheldDialog(QStringLiteral("Rename"), parent)
{
    QBoxLayout* layout = mainLayout();
    m_oldNameEdit = addLabelledEdit(layout, IDC_OLD_NAME, QStringLiteral("Old name and path:"), QString());
    m_oldNameEdit->setReadOnly(true);
    m_newNameEdit = addLabelledEdit(layout, IDC_NEW_NAME, QStringLiteral("New name:"), QString());
    layout->addStretch();
    addButtonRow();
    // The new name comes first in the tab order although it stands second.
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
    // Called last, so the members are up to date before the base class acts.
    CHandheldDialog::accept();
}
