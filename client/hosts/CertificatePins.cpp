/*
 * Keeps the list of TLS servers in memory and turns it to and from the lines of its data file.
 * Loading passes the bytes through decodePins, which takes the whole file or nothing; lookups then
 * search the list by host and port. Both ways of changing an entry end in keep, and a change
 * reaches the disk only when save is called.
 */
#include "hosts/CertificatePins.h"

#include "hosts/DataFile.h"
#include "hosts/HostStore.h"
#include "platform/Device.h"
#include "platform/PrivateFile.h"

#include <algorithm>

namespace {

constexpr qsizetype kSha256Size = 32;
// The third field of a server that spoke TLS with a certificate the system vouched for.
const QByteArray NoPin = QByteArrayLiteral("-");

// The SHA-256 of a pin, or empty for "-".
std::optional<QByteArray> parseSha256(const QByteArray& field)
{
    // An empty array inside the optional means a valid field without a certificate; an empty
    // optional means a bad field. Callers must test the optional, not the bytes.
    if (field == NoPin)
        return QByteArray();
    const auto isLowerHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    // QByteArray::fromHex skips characters that are not hex digits, so length and alphabet are
    // checked first. Upper-case digits are refused too.
    if (field.size() != 2 * kSha256Size || !std::all_of(field.begin(), field.end(), isLowerHex))
        return std::nullopt;
    return QByteArray::fromHex(field);
}

std::optional<CertificatePin> parsePin(const QByteArray& line)
{
    // split keeps empty parts, so a doubled, leading or trailing space gives more than three
    // fields and the line is refused.
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() != 3)
        return std::nullopt;
    const QString host = QString::fromUtf8(fields[0]);
    const std::optional<std::uint16_t> port = parsePortField(fields[1]);
    const std::optional<QByteArray> sha256 = parseSha256(fields[2]);
    // Bytes that are not UTF-8 do not come back as they were.
    if (!isStorableHost(host) || host.toUtf8() != fields[0] || !port || !sha256)
        return std::nullopt;
    return CertificatePin{host, *port, *sha256};
}

} // namespace

QString pinsFileName()
{
    return QStringLiteral("zenda.pin");
}

QString pinsFilePath(const platform::Device& device, const QString& appFolder)
{
    return device.hostPath(appFolder + pinsFileName());
}

std::optional<QList<CertificatePin>> decodePins(const QByteArray& bytes)
{
    // Counting the line feeds first bounds the split below to kMaxPins + 1 pieces.
    if (bytes.size() > kPinsFileLimit || bytes.count('\n') > kMaxPins)
        return std::nullopt;
    QList<QByteArray> lines = bytes.split('\n');
    // "a\nb\n" splits into "a", "b" and an empty piece, which is dropped here. An empty line
    // elsewhere stays and fails in parsePin.
    if (lines.back().isEmpty()) // after the last line's line feed, or an empty file
        lines.removeLast();
    QList<CertificatePin> pins;
    for (const QByteArray& line : lines) {
        std::optional<CertificatePin> pin = parsePin(line);
        // The size test still matters after the count above: 1000 complete lines and one more
        // without its line feed hold only 1000 line feeds.
        if (!pin || pins.size() == kMaxPins || indexOfHostAndPort(pins, pin->host, pin->port) >= 0)
            return std::nullopt;
        pins << std::move(*pin);
    }
    return pins;
}

QByteArray encodePins(const QList<CertificatePin>& pins)
{
    QByteArray bytes;
    for (const CertificatePin& pin : pins)
        bytes += pin.host.toUtf8() + ' ' + QByteArray::number(pin.port) + ' '
                 + (pin.sha256.isEmpty() ? NoPin : pin.sha256.toHex()) + '\n';
    return bytes;
}

CertificatePins CertificatePins::load(const platform::Device& device, const QString& appFolder, QString* statusNotice)
{
    CertificatePins store;
    if (std::optional<QList<CertificatePin>> pins
        = loadDataFile(pinsFilePath(device, appFolder), kPinsFileLimit,
                       QStringLiteral("The file of trusted certificates"), decodePins, statusNotice))
        store.m_pins = std::move(*pins);
    return store;
}

std::optional<QByteArray> CertificatePins::find(const QString& host, std::uint16_t port) const
{
    const qsizetype at = indexOfHostAndPort(m_pins, host, port);
    // An entry without a certificate gives nothing here, although spokeTls is true for it.
    return at < 0 || m_pins[at].sha256.isEmpty() ? std::nullopt : std::optional(m_pins[at].sha256);
}

bool CertificatePins::spokeTls(const QString& host, std::uint16_t port) const
{
    return indexOfHostAndPort(m_pins, host, port) >= 0;
}

bool CertificatePins::rememberTls(const QString& host, std::uint16_t port)
{
    // The lookup comes first because keep would overwrite an existing pin with the empty one.
    return spokeTls(host, port) || keep(host, port, {});
}

bool CertificatePins::pin(const QString& host, std::uint16_t port, const QByteArray& sha256)
{
    return sha256.size() == kSha256Size && keep(host, port, sha256);
}

bool CertificatePins::keep(const QString& host, std::uint16_t port, const QByteArray& sha256)
{
    if (!isStorableHost(host))
        return false;
    // An entry already held is replaced even when the list is full, and takes the new spelling of
    // the host; only a new one needs room.
    const qsizetype at = indexOfHostAndPort(m_pins, host, port);
    if (at >= 0)
        m_pins[at] = {host, port, sha256};
    else if (m_pins.size() < kMaxPins)
        m_pins << CertificatePin{host, port, sha256};
    else
        return false;
    return true;
}

bool CertificatePins::save(const platform::Device& device, const QString& appFolder) const
{
    return platform::writePrivateFile(pinsFilePath(device, appFolder), encodePins(m_pins));
}
