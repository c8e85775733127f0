/*
 * Edits four general settings through the dialog's public members, which have to be set before the
 * first show. initDialog() copies them into the controls and accept() copies them back, so
 * cancelling leaves them as they were. The flags are integers: a nonzero value shows as checked,
 * and OK stores 0 or 1, so a 2 comes back as 1.
 */
#include "dialogs/GeneralOptionsDlg.h"

#include "framework/Settings.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>

namespace {

QCheckBox* checkBox(int id, const QString& label, QWidget* parent)
{
    auto* box = new QCheckBox(label, parent);
    box->setObjectName(QString::number(id));
    return box;
}

} // namespace

CGeneralOptionsDlg::CGeneralOptionsDlg(QWidget* parent)
    : CHandheldDialog(QStringLiteral("General Options"), parent)
{
    QBoxLayout* layout = mainLayout();
    m_confirmDeleteBox = checkBox(IDC_CONFIRM_DELETE, QStringLiteral("Confirm deletion of local / remote files"), this);
    layout->addWidget(m_confirmDeleteBox);
    m_splashBox = checkBox(IDC_SPLASH, QStringLiteral("Show splash screen on startup"), this);
    layout->addWidget(m_splashBox);
    m_mailEdit = addLabelledEdit(IDC_MAIL, QStringLiteral("Email address for anonymous FTP:"));
    // The limit also applies to setText(), so a longer stored address is cut when initDialog()
    // shows it.
    m_mailEdit->setMaxLength(Settings::MaxTextLength);
    m_softBox = checkBox(IDC_SOFT, QStringLiteral("Soft scrolling status (nice, but slow)"), this);
    layout->addWidget(m_softBox);
    layout->addStretch();
    addButtonRow();
}

void CGeneralOptionsDlg::initDialog()
{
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
    CHandheldDialog::accept();
}
