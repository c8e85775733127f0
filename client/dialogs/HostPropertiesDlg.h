#pragma once

#include "hosts/HostProfile.h"

#include "dialogs/HandheldDialog.h"

class QCheckBox;
class QLineEdit;

// Host Properties (template 130): the five fields of one profile. "Anonymous login" fills in
// the anonymous user name and the e-mail address; every text is accepted as it stands.
class CHostPropertiesDlg : public CHandheldDialog {
    Q_OBJECT
public:
    enum {
        IDD = 130,
        IDC_FRIENDLY_NAME = 1001,
        IDC_ADDRESS = 1002,
        IDC_USER_NAME = 1003,
        IDC_PASSWORD = 1004,
        IDC_INITIAL_FOLDER = 1005,
        IDC_ANONYMOUS = 1006,
    };

    // Opens on the fields of `preset`; `email` is the password "Anonymous login" fills in.
    CHostPropertiesDlg(const CHostProfile& preset, const QString& email, QWidget* parent = nullptr);

    // The fields as the controls held them when OK was pressed.
    CHostProfile profile() const;

    void accept() override;

protected:
    void initDialog() override;

private:
    void OnAnonymous(bool checked);

    QString m_email;
    QString m_address;
    QString m_initialFolder;
    QString m_friendlyName;
    QString m_password;
    QString m_storedPassword; // carried through to the record unchanged
    QString m_userName;

    QLineEdit* m_friendlyNameEdit;
    QLineEdit* m_addressEdit;
    QLineEdit* m_userNameEdit;
    QLineEdit* m_passwordEdit;
    QLineEdit* m_initialFolderEdit;
    QCheckBox* m_anonymousBox;
};
