#pragma once

#include "dialogs/HandheldDialog.h"
#include "platform/Certificate.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Server Certificate: shows a server's certificate that is not trusted (its host and port, why
// the system does not vouch for it, subject, issuer, validity and SHA-256 fingerprint) and asks
// whether to trust it and remember that for the host and port. When the server had another
// certificate that the user trusted (m_pinnedSha256), it says so, shows both fingerprints and
// asks whether to trust the new one in its place. Yes accepts; No, the default button, Escape
// and the close box reject. The texts that come from the server are shown as plain text and
// wrap anywhere, so a name of any length stays within the screen (the box scrolls).
class CCertificateDlg : public CHandheldDialog {
    Q_OBJECT
public:
    enum ControlId {
        IDYES = 6,
        IDNO = 7,
        IDC_CERTIFICATE = 1019,
        IDC_FINGERPRINT = 1020,
        IDC_REASONS = 1021,
        IDC_PINNED_FINGERPRINT = 1022,
    };

    explicit CCertificateDlg(QWidget* parent = nullptr);

    QString m_host;
    std::uint16_t m_port = 0;
    platform::CertificateFacts m_facts;
    QByteArray m_pinnedSha256; // the certificate trusted before; empty on first contact

protected:
    void initDialog() override;

private:
    QLabel* m_intro;
    QLabel* m_reasons;
    QPlainTextEdit* m_details;
    QLabel* m_pinnedCaption;
    QLabel* m_pinned;
    QLabel* m_fingerprintCaption;
    QLabel* m_fingerprint;
    QLabel* m_question;
    QPushButton* m_no;
};

// Why a certificate is not trusted, in a sentence ("Not trusted because it is self-signed and
// it has expired."); empty for no problems.
QString certificateProblemsText(unsigned problems);

// Runs the Server Certificate dialog over `parent`: true when the user trusts the certificate.
bool askToTrustCertificate(QWidget* parent, const QString& host, std::uint16_t port,
                           const platform::CertificateFacts& facts);

// The same for a server that presents a certificate other than the one trusted for it
// (`pinnedSha256`): true when the user trusts the new one in its place.
bool askToTrustChangedCertificate(QWidget* parent, const QString& host, std::uint16_t port,
                                  const QByteArray& pinnedSha256, const platform::CertificateFacts& presented);
