#pragma once

#include "dialogs/HandheldDialog.h"
#include "platform/SshSession.h"

#include <QString>
#include <cstdint>

class QLabel;
class QPushButton;

// Server Host Key: shows the host key of an SFTP server that is not known yet (host, port, key
// type and the SHA-256 fingerprint as OpenSSH prints it) and asks whether to trust it for the
// host and port. For a server whose key has changed since the user trusted it
// (m_knownFingerprint), it warns, shows both fingerprints and asks whether to trust the new key
// in its place for the connections to come; the connection that met it ends either way. Yes
// accepts; No, the default button, Escape and the close box reject.
class CHostKeyDlg : public CHandheldDialog {
    Q_OBJECT
public:
    enum ControlId {
        IDYES = 6,
        IDNO = 7,
        IDC_SERVER = 1023,
        IDC_KEY_FINGERPRINT = 1024,
        IDC_KNOWN_FINGERPRINT = 1025,
    };

    explicit CHostKeyDlg(QWidget* parent = nullptr);

    QString m_host;
    std::uint16_t m_port = 0;
    platform::SshHostKey m_key;
    QString m_knownFingerprint; // the key trusted before; empty on first contact

protected:
    void initDialog() override;

private:
    QLabel* m_intro;
    QLabel* m_server;
    QLabel* m_knownCaption;
    QLabel* m_known;
    QLabel* m_fingerprintCaption;
    QLabel* m_fingerprint;
    QLabel* m_question;
    QPushButton* m_no;
};

// A fingerprint in lines short enough for the screen ("SHA256:" and the first characters, then
// the rest).
QString fingerprintInLines(const QString& fingerprint);

// Runs the Server Host Key dialog over `parent`: true when the user trusts the key.
bool askToTrustHostKey(QWidget* parent, const QString& host, std::uint16_t port, const platform::SshHostKey& key);

// The same for a server that shows a key other than the one trusted for it: true when the user
// trusts the new one in its place.
bool askToReplaceHostKey(QWidget* parent, const QString& host, std::uint16_t port, const QString& knownFingerprint,
                         const platform::SshHostKey& presented);
