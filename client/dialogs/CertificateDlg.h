#pragma once

#include "dialogs/HandheldDialog.h"
#include "platform/Certificate.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Server Certificate: shows a server's certificate that is not trusted yet (its host and port,
// subject, issuer, validity and SHA-256 fingerprint) and asks whether to trust it and remember
// that for the host and port. Yes accepts; No, the default button, Escape and the close box
// reject. The texts that come from the server are shown as plain text and wrap anywhere, so a
// name of any length stays within the screen (the box scrolls).
class CCertificateDlg : public CHandheldDialog {
    Q_OBJECT
public:
    enum ControlId { IDYES = 6, IDNO = 7, IDC_CERTIFICATE = 1019, IDC_FINGERPRINT = 1020 };

    explicit CCertificateDlg(QWidget* parent = nullptr);

    QString m_host;
    std::uint16_t m_port = 0;
    platform::CertificateFacts m_facts;

protected:
    void initDialog() override;

private:
    QPlainTextEdit* m_details;
    QLabel* m_fingerprint;
    QPushButton* m_no;
};

// Runs the Server Certificate dialog over `parent`: true when the user trusts the certificate.
bool askToTrustCertificate(QWidget* parent, const QString& host, std::uint16_t port,
                           const platform::CertificateFacts& facts);

// Tells the user, in the program's message box, that `host` and `port` presented a certificate
// other than the one trusted for them, naming both fingerprints, and that the connection was
// refused.
void warnCertificateChanged(QWidget* parent, const QString& host, std::uint16_t port,
                            const QByteArray& pinnedSha256, const platform::CertificateFacts& presented);
