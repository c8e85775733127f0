#include "hosts/RenameDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CRenameDlg::CRenameDlg(QWidget* parent)
    : CHandheldDialog(QStringLiteral("Rename"), parent)
    , m_newNameEdit(new QLineEdit(this))
    , m_oldNameEdit(new QLineEdit(this))
{
    m_newNameEdit->setObjectName(QStringLiteral("edit1017"));
    m_oldNameEdit->setObjectName(QStringLiteral("edit1018"));
    m_oldNameEdit->setReadOnly(true);

    auto* oldLabel = new QLabel(QStringLiteral("Old name and path:"), this);
    oldLabel->setBuddy(m_oldNameEdit);
    auto* newLabel = new QLabel(QStringLiteral("New name:"), this);
    newLabel->setBuddy(m_newNameEdit);

    QVBoxLayout* layout = mainLayout();
    layout->addWidget(oldLabel);
    layout->addWidget(m_oldNameEdit);
    layout->addWidget(newLabel);
    layout->addWidget(m_newNameEdit);
    layout->addStretch();
    addButtonRow();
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
