#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace platform {

// What a person needs to decide whether to trust a server's certificate: its fingerprint (the
// SHA-256 of the certificate's DER form, 32 bytes), whom it names, who signed it and when it
// is valid.
struct CertificateFacts {
    QByteArray sha256;
    QString subject;
    QString issuer;
    QDateTime notBefore;
    QDateTime notAfter;
};

// The fingerprint for reading aloud or comparing by eye: upper-case hex pairs joined by colons.
QString groupedFingerprint(const QByteArray& sha256);

} // namespace platform
