/*
 * Shows four general options as three check boxes and a mail field. The caller fills the members
 * before the dialog is first shown and reads them after it is accepted; cancelling leaves them as
 * they were.
 */
#include "hosts/GeneralOptionsDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CGeneralOptionsDlg::CGeneralOptionsDlg(QWidget* parent)
    : CHandheldDialog(QStringLiteral("General Options"), parent)
    , m_confirmDeleteBox(new QCheckBox(QStringLiteral("Confirm deletion of local / remote files"), this))
    , m_splashBox(new QCheckBox(QStringLiteral("Show splash screen on startup"), this))
    , m_mailEdit(new QLineEdit(this))
    , m_softBox(new QCheckBox(QStringLiteral("Soft scrolling status (nice, but slow)"), this))
{
    m_confirmDeleteBox->setObjectName(QStringLiteral("check1011"));
    m_splashBox->setObjectName(QStringLiteral("check1017"));
    m_mailEdit->setObjectName(QStringLiteral("edit1013"));
    // The limit also applies to setText(), so a longer stored address is cut when shown and comes
    // back cut on OK.
    m_mailEdit->setMaxLength(MaxMailLength);
    m_softBox->setObjectName(QStringLiteral("check1019"));

    auto* mailLabel = new QLabel(QStringLiteral("Email address for anonymous FTP:"), this);
    mailLabel->setBuddy(m_mailEdit);

    QVBoxLayout* layout = mainLayout();
    layout->addWidget(m_confirmDeleteBox);
    layout->addWidget(m_splashBox);
    layout->addWidget(mailLabel);
    layout->addWidget(m_mailEdit);
    layout->addWidget(m_softBox);
    layout->addStretch();
    addButtonRow();
}

void CGeneralOptionsDlg::initDialog()
{
    // Any non-zero flag shows as checked, and accept() writes it back as 1: a stored 5 becomes 1.
    m_confirmDeleteBox->setChecked(m_confirmDelete != 0);
    m_splashBox->setChecked(m_splash != 0);
    m_mailEdit->setText(m_mail);
    m_softBox->setChecked(m_soft != 0);
}

void CGeneralOptionsDlg::accept()
{
    m_confirmDelete = m_confirmDeleteBox->isChecked() ? 1 : 0;
    m_splash = m_splashBox->isChecked() ? 1 : 0;
    m_mail = m_mailEdit->text();
    m_soft = m_softBox->isChecked() ? 1 : 0;
    // Called last, so the members are already up to date when the dialog closes.
    CHandheldDialog::accept();
}
