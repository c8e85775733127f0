#pragma once

#include "platform/SshSession.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace platform {
class Device;
}

// The host keys of the SFTP servers the user has trusted, one per host and port: the file
// "zenda.ssh" in the program's data folder, beside the hosts file, in the format of OpenSSH's
// known_hosts: one line per server, each ending in a line feed, with the host ("[host]:port"
// when the port is not 22), the key's type and the key in base64, separated by single spaces.
// Hosts are compared ignoring case. Empty lines and lines that begin with "#" are passed over
// (and not written back).
//
// The file is read up to kKnownHostsFileLimit bytes and holds at most kMaxKnownHosts keys of at
// most kMaxHostKeySize bytes each; a host is one that CertificatePins could store, so every set
// of keys that can be made fits the file.
constexpr qsizetype kKnownHostsFileLimit = 16 << 20;
constexpr qsizetype kMaxKnownHosts = 1000;
constexpr qsizetype kMaxHostKeySize = 8192;

struct KnownHost {
    QString host;
    std::uint16_t port = 0;
    platform::SshHostKey key;

    bool operator==(const KnownHost&) const = default;
};

// "zenda.ssh", and its path on this machine.
QString knownHostsFileName();
QString knownHostsFilePath(const platform::Device& device, const QString& appFolder);

// The keys of a file's bytes; nothing when the bytes pass kKnownHostsFileLimit, a line does not
// parse, one host and port come twice, or there are more than kMaxKnownHosts.
std::optional<QList<KnownHost>> decodeKnownHosts(const QByteArray& bytes);
QByteArray encodeKnownHosts(const QList<KnownHost>& hosts);

class KnownHosts {
public:
    // The keys of the file; none when there is no file or it cannot be read. A damaged file is
    // moved beside it like a damaged hosts file, none of its keys is used, and `statusNotice`
    // receives the status text that says so (it is left alone otherwise).
    static KnownHosts load(const platform::Device& device, const QString& appFolder, QString* statusNotice = nullptr);

    // The key trusted for `host` (any case) and `port`.
    std::optional<platform::SshHostKey> find(const QString& host, std::uint16_t port) const;
    // Trusts `key` for `host` and `port` in place of what was trusted for them before. False,
    // changing nothing, for a host that cannot be stored, a key type with a space or line break,
    // an empty or too large key, or a new host and port when kMaxKnownHosts are held already.
    bool trust(const QString& host, std::uint16_t port, const platform::SshHostKey& key);

    // Writes all the keys to a sibling file that then replaces the file, readable by its owner
    // only; a failed save leaves the old file as it was. False when the file cannot be written.
    bool save(const platform::Device& device, const QString& appFolder) const;

private:
    QList<KnownHost> m_hosts;
};
