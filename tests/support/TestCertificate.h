#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh self-signed server certificate for 127.0.0.1, made for one test: an ECDSA P-256 key
// and a certificate named "CN=127.0.0.1" with the subject alternative name IP:127.0.0.1, valid
// from the moment it is made for two days. Both are PEM files in a temporary folder of its own,
// removed with the object. Every certificate made has a key of its own, so two differ (and so
// do their fingerprints). Made by one run of the openssl command; the constructor throws
// std::runtime_error (with openssl's output) when that fails.
//
//     TestCertificate certificate;
//     ScriptedFtpServer server({{"tls", ScriptedFtpServer::tls(certificate)}});
//     ... EXPECT_EQ(shownFingerprint, certificate.sha256());
class TestCertificate {
public:
    static constexpr const char* CommonName = "127.0.0.1";

    TestCertificate();
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    QString certificatePath() const { return m_certificatePath; }
    QString keyPath() const { return m_keyPath; }
    // The certificate's DER form, and its SHA-256 (32 bytes): the fingerprint a client shows.
    QByteArray der() const { return m_der; }
    QByteArray sha256() const;

    // Replaces the key and certificate in the same files with new ones (a server that reads
    // them again presents a changed certificate).
    void renew();

private:
    QTemporaryDir m_dir;
    QString m_certificatePath;
    QString m_keyPath;
    QByteArray m_der;
};
