#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace platform {
class Device;
}

// The servers that have spoken TLS, one per host and port, with the certificate the user chose
// to trust for each: the file "zenda.pin" in the program's data folder, beside the hosts file.
// UTF-8 text, one line per server, each ending in a line feed: the host, the port in decimal
// and the SHA-256 of the trusted certificate as 64 lower-case hex digits, or "-" where no
// certificate is pinned (the system's trust store vouched for the server's), separated by
// single spaces. Hosts are compared ignoring case.
//
// The file is read up to kPinsFileLimit bytes and holds at most kMaxPins pins. A host holds
// at most kHostFieldLimit UTF-16 units (the longest address of a host profile), no white
// space and no control characters, so a line takes at most 849 bytes and every set of pins
// that can be made fits the file.
constexpr qsizetype kPinsFileLimit = 1 << 20;
constexpr qsizetype kMaxPins = 1000;

struct CertificatePin {
    QString host;
    std::uint16_t port = 0;
    QByteArray sha256; // 32 bytes; empty when no certificate is pinned

    bool operator==(const CertificatePin&) const = default;
};

// "zenda.pin", and its path on this machine.
QString pinsFileName();
QString pinsFilePath(const platform::Device& device, const QString& appFolder);

// The pins of a file's bytes; nothing when the bytes pass kPinsFileLimit, a line does not
// parse, one host and port come twice, or there are more than kMaxPins.
std::optional<QList<CertificatePin>> decodePins(const QByteArray& bytes);
QByteArray encodePins(const QList<CertificatePin>& pins);

class CertificatePins {
public:
    // The pins of the file; none when there is no file or it cannot be read. A damaged file
    // is moved beside it like a damaged hosts file, none of its pins is used, and
    // `statusNotice` receives the status text that says so (it is left alone otherwise).
    static CertificatePins load(const platform::Device& device, const QString& appFolder,
                                QString* statusNotice = nullptr);

    // The SHA-256 trusted for `host` (any case) and `port`.
    std::optional<QByteArray> find(const QString& host, std::uint16_t port) const;
    // Whether `host` and `port` have spoken TLS after a login (or have a pin).
    bool spokeTls(const QString& host, std::uint16_t port) const;
    // Remembers that `host` and `port` have spoken TLS, keeping a pin they have. False,
    // changing nothing, for a host that cannot be stored or when kMaxPins are held already.
    bool rememberTls(const QString& host, std::uint16_t port);
    // Trusts `sha256` for `host` and `port` in place of what was trusted for them before.
    // False, changing nothing, for a host that cannot be stored (see above), a SHA-256 that
    // is not 32 bytes, or a new host and port when kMaxPins are held already.
    bool pin(const QString& host, std::uint16_t port, const QByteArray& sha256);

    // Writes all the pins to a sibling file that then replaces the file, readable by its owner
    // only; a failed save leaves the old file as it was. False when the file cannot be written.
    bool save(const platform::Device& device, const QString& appFolder) const;

private:
    // Puts `sha256` (empty: none) in place of what is held for `host` and `port`.
    bool keep(const QString& host, std::uint16_t port, const QByteArray& sha256);

    QList<CertificatePin> m_pins;
};
