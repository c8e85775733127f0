/*
 * Edits one host profile as plain texts: the constructor copies the preset into members and builds
 * the controls, initDialog shows the members, and accept reads the controls back before the base
 * class closes the dialog. profile then builds a record from the members alone, so until accept
 * has run it returns the preset's values. The stored password has no control and passes straight
 * through.
 */
#include "dialogs/HostPropertiesDlg.h"

#include "hosts/HostStore.h"
#include "platform/DataProtection.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QValidator>

namespace {

// Refuses typing a password whose protected form would no longer fit a field of the hosts
// file, so that what the user enters is what is kept.
class StorablePassword : public QValidator {
public:
    using QValidator::QValidator;

    // Returns no Intermediate state, so the edit refuses a keystroke or paste that would exceed
    // the limit instead of keeping it for later correction. The length measured is that of the
    // protected form, not of the typed text.
    State validate(QString& input, int&) const override
    {
        const qsizetype stored = platform::DataProtection::protectedLength(input);
        return stored <= kHostFieldLimit ? Acceptable : Invalid;
    }
};

} // namespace

CHostPropertiesDlg::CHostPropertiesDlg(const CHostProfile& preset, const QString& email, QWidget* parent)
    : CHandheldDialog(QStringLiteral("Host Properties"), parent)
    , m_email(email)
    , m_address(preset.Address)
    , m_initialFolder(preset.InitialFolder)
    , m_friendlyName(preset.FriendlyName)
    , m_password(preset.Password)
    , m_storedPassword(preset.StoredPassword)
    , m_userName(preset.UserName)
{
    m_friendlyNameEdit = addLabelledEdit(IDC_FRIENDLY_NAME, QStringLiteral("Friendly Name:"));
    m_addressEdit = addLabelledEdit(IDC_ADDRESS, QStringLiteral("Address:"));
    m_userNameEdit = addLabelledEdit(IDC_USER_NAME, QStringLiteral("Username:"));
    m_passwordEdit = addLabelledEdit(IDC_PASSWORD, QStringLiteral("Password:"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    // An edit does not take ownership of its validator; passing the edit as parent is what gets it
    // destroyed.
    m_passwordEdit->setValidator(new StorablePassword(m_passwordEdit));
    m_initialFolderEdit
        = addLabelledEdit(IDC_INITIAL_FOLDER, QStringLiteral("Initial Folder (qualified, use slashes):"));
    m_anonymousBox = new QCheckBox(QStringLiteral("Anonymous login"), this);
    m_anonymousBox->setObjectName(QString::number(IDC_ANONYMOUS));
    mainLayout()->addWidget(m_anonymousBox);
    // clicked reports only the user's action; setting the box from code would fill in nothing.
    connect(m_anonymousBox, &QCheckBox::clicked, this, &CHostPropertiesDlg::OnAnonymous);
    addButtonRow();
}

void CHostPropertiesDlg::initDialog()
{
    m_friendlyNameEdit->setText(m_friendlyName);
    m_addressEdit->setText(m_address);
    m_userNameEdit->setText(m_userName);
    m_passwordEdit->setText(m_password);
    m_initialFolderEdit->setText(m_initialFolder);
}

CHostProfile CHostPropertiesDlg::profile() const
{
    // Copies members, not controls, so edits that were cancelled do not show up here.
    CHostProfile record(m_address, m_friendlyName);
    record.UserName = m_userName;
    record.Password = m_password;
    record.StoredPassword = m_storedPassword;
    record.InitialFolder = m_initialFolder;
    return record;
}

void CHostPropertiesDlg::accept()
{
    m_friendlyName = m_friendlyNameEdit->text();
    m_address = m_addressEdit->text();
    m_userName = m_userNameEdit->text();
    m_password = m_passwordEdit->text();
    m_initialFolder = m_initialFolderEdit->text();
    CHandheldDialog::accept();
}

void CHostPropertiesDlg::OnAnonymous(bool checked)
{
    // Clearing the box leaves the filled-in name and password in place; the earlier texts are not
    // kept anywhere.
    if (!checked)
        return;
    m_userNameEdit->setText(QStringLiteral("anonymous"));
    m_passwordEdit->setText(m_email);
}
