#include "hosts/KnownHosts.h"

#include "hosts/DataFile.h"
#include "hosts/SftpAddress.h"
#include "platform/Device.h"
#include "platform/PrivateFile.h"

#include <algorithm>

namespace {

// Brackets and commas have other meanings in this format.
bool isKnownHostName(const QString& host)
{
    return isStorableHost(host) && !host.contains(u',') && !host.contains(u'[') && !host.contains(u']');
}

bool isKeyType(const QByteArray& type)
{
    return !type.isEmpty() && type.size() <= 64
           && std::all_of(type.begin(), type.end(), [](char c) { return c > ' ' && c < 127; });
}

bool isStorableKey(const platform::SshHostKey& key)
{
    return isKeyType(key.type) && !key.blob.isEmpty() && key.blob.size() <= kMaxHostKeySize;
}

// "host" for port 22, "[host]:port" otherwise, as OpenSSH writes them.
QByteArray hostField(const QString& host, std::uint16_t port)
{
    const QByteArray name = host.toUtf8();
    return port == kSshPort ? name : '[' + name + "]:" + QByteArray::number(port);
}

std::optional<std::pair<QString, std::uint16_t>> parseHostField(const QByteArray& field)
{
    QByteArray name = field;
    std::uint16_t port = kSshPort;
    if (field.startsWith('[')) {
        const qsizetype close = field.indexOf("]:");
        const std::optional<std::uint16_t> named = close < 0 ? std::nullopt : parsePortField(field.mid(close + 2));
        if (!named)
            return std::nullopt;
        name = field.mid(1, close - 1);
        port = *named;
    }
    const QString host = QString::fromUtf8(name);
    // Bytes that are not UTF-8 do not come back as they were.
    if (!isKnownHostName(host) || host.toUtf8() != name || (port == kSshPort && field.startsWith('[')))
        return std::nullopt;
    return std::pair(host, port);
}

std::optional<KnownHost> parseLine(const QByteArray& line)
{
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() != 3)
        return std::nullopt;
    const auto host = parseHostField(fields[0]);
    const QByteArray blob = QByteArray::fromBase64(fields[2], QByteArray::AbortOnBase64DecodingErrors);
    const platform::SshHostKey key{fields[1], blob};
    if (!host || !isStorableKey(key) || blob.toBase64() != fields[2])
        return std::nullopt;
    return KnownHost{host->first, host->second, key};
}

} // namespace

QString knownHostsFileName()
{
    return QStringLiteral("zenda.ssh");
}

QString knownHostsFilePath(const platform::Device& device, const QString& appFolder)
{
    return device.hostPath(appFolder + knownHostsFileName());
}

std::optional<QList<KnownHost>> decodeKnownHosts(const QByteArray& bytes)
{
    if (bytes.size() > kKnownHostsFileLimit)
        return std::nullopt;
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.back().isEmpty()) // after the last line's line feed, or an empty file
        lines.removeLast();
    QList<KnownHost> hosts;
    for (const QByteArray& line : lines) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        std::optional<KnownHost> known = parseLine(line);
        if (!known || hosts.size() == kMaxKnownHosts || indexOfHostAndPort(hosts, known->host, known->port) >= 0)
            return std::nullopt;
        hosts << std::move(*known);
    }
    return hosts;
}

QByteArray encodeKnownHosts(const QList<KnownHost>& hosts)
{
    QByteArray bytes;
    for (const KnownHost& known : hosts)
        bytes += hostField(known.host, known.port) + ' ' + known.key.type + ' ' + known.key.blob.toBase64() + '\n';
    return bytes;
}

KnownHosts KnownHosts::load(const platform::Device& device, const QString& appFolder, QString* statusNotice)
{
    KnownHosts store;
    if (std::optional<QList<KnownHost>> hosts
        = loadDataFile(knownHostsFilePath(device, appFolder), kKnownHostsFileLimit,
                       QStringLiteral("The file of known host keys"), decodeKnownHosts, statusNotice))
        store.m_hosts = std::move(*hosts);
    return store;
}

std::optional<platform::SshHostKey> KnownHosts::find(const QString& host, std::uint16_t port) const
{
    const qsizetype at = indexOfHostAndPort(m_hosts, host, port);
    return at < 0 ? std::nullopt : std::optional(m_hosts[at].key);
}

bool KnownHosts::trust(const QString& host, std::uint16_t port, const platform::SshHostKey& key)
{
    if (!isKnownHostName(host) || !isStorableKey(key))
        return false;
    const qsizetype at = indexOfHostAndPort(m_hosts, host, port);
    if (at >= 0)
        m_hosts[at] = {host, port, key};
    else if (m_hosts.size() < kMaxKnownHosts)
        m_hosts << KnownHost{host, port, key};
    else
        return false;
    return true;
}

bool KnownHosts::save(const platform::Device& device, const QString& appFolder) const
{
    return platform::writePrivateFile(knownHostsFilePath(device, appFolder), encodeKnownHosts(m_hosts));
}
