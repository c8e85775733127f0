#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace platform {

// Why the system's trust store does not vouch for a certificate for the server's name.
enum CertificateProblem : unsigned {
    CertificateSelfSigned = 1u << 0,    // it signs itself: no authority vouches for it
    CertificateUnknownIssuer = 1u << 1, // signed by an authority the system does not know
    CertificateExpired = 1u << 2,
    CertificateNotYetValid = 1u << 3,
    CertificateOtherName = 1u << 4, // issued for a name other than the server's
    CertificateRevoked = 1u << 5,   // withdrawn by the authority that signed it
    CertificateInsecure = 1u << 6,  // signed with an algorithm no longer safe
    CertificateInvalid = 1u << 7,   // any other flaw: a signature that does not hold...
};

// What a person needs to decide whether to trust a server's certificate: its fingerprint (the
// SHA-256 of the certificate's DER form, 32 bytes), whom it names, who signed it, when it is
// valid, and what the system's check found wrong with it (CertificateProblem bits; none when
// the system's trust store vouches for it).
struct CertificateFacts {
    QByteArray sha256;
    QString subject;
    QString issuer;
    QDateTime notBefore;
    QDateTime notAfter;
    unsigned problems = 0;
};

// The fingerprint for reading aloud or comparing by eye: upper-case hex pairs joined by colons.
QString groupedFingerprint(const QByteArray& sha256);

// The grouped fingerprint in lines of `pairsPerLine` pairs, each but the last ending in its
// colon, so that joining the lines gives the grouped form back.
QString fingerprintLines(const QByteArray& sha256, int pairsPerLine);

} // namespace platform
