#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A fresh server certificate made for one test: an ECDSA P-256 key and a certificate whose
// name, validity and signer the test chooses; by default self-signed, named "CN=127.0.0.1"
// with the subject alternative name IP:127.0.0.1, valid from the moment it is made for two
// days. Signed by an authority, the authority made for it and that authority's list of revoked
// certificates are kept too (a client that trusts them vouches for the certificate). All are
// PEM files in a temporary folder of its own, removed with the object. Every certificate made
// has a key of its own, so two differ (and so do their fingerprints). Made by
// tests/support/make_certificate.py on Debian's python3 (python3-cryptography); the
// constructor throws std::runtime_error (with the script's output) when that fails.
//
//     TestCertificate certificate;
//     ScriptedFtpServer server({{"tls", ScriptedFtpServer::tls(certificate)}});
//     ... EXPECT_EQ(shownFingerprint, certificate.sha256());
class TestCertificate {
public:
    static constexpr const char* CommonName = "127.0.0.1";

    struct Options {
        QString commonName = QString::fromLatin1(CommonName);
        QStringList altNames{QStringLiteral("IP:127.0.0.1")}; // "IP:<address>" or "DNS:<name>"
        double fromDays = 0;                                  // when it becomes valid, in days from now
        double untilDays = 2;                                 // when it expires, in days from now
        bool byAuthority = false;
        bool revoked = false; // the authority's list names it
    };

    TestCertificate();
    explicit TestCertificate(Options options);
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    QString certificatePath() const { return m_dir.filePath(QStringLiteral("certificate.pem")); }
    QString keyPath() const { return m_dir.filePath(QStringLiteral("key.pem")); }
    // The authority and its revocations (PEM); empty for a self-signed certificate.
    QByteArray authority() const;
    QByteArray revocations() const;
    // The certificate's DER form, and its SHA-256 (32 bytes): the fingerprint a client shows.
    QByteArray der() const { return m_der; }
    QByteArray sha256() const;

    // Replaces the key and certificate in the same files with new ones of the same options (a
    // server that reads them again presents a changed certificate).
    void renew();

private:
    QTemporaryDir m_dir;
    Options m_options;
    QByteArray m_der;
};
