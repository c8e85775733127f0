/*
 * Decides whether a download may continue a partial file. The tag ties the part to one server,
 * account and path, the replies to SIZE and MDTM are turned into numbers, and the offset follows
 * from comparing sizes. A reply that cannot be read gives no value, never a guessed one.
 */
#include "engine/ResumeDecision.h"

#include "engine/ReplyReader.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QTimeZone>

namespace {

constexpr int FileStatus = 213;
constexpr qsizetype TagLength = 16;  // hex digits: 64 bits of the hash
constexpr qsizetype TimeLength = 14; // YYYYMMDDHHMMSS

// The text of a file status reply (213) behind its code, or none for any other reply.
std::optional<QByteArray> statusText(const QByteArray& reply)
{
    if (ReplyReader::codeOf(reply) != FileStatus || reply.size() < 4 || reply[3] != ' ')
        return std::nullopt;
    return reply.mid(4).trimmed();
}

} // namespace

std::string PartialFileTag(const QString& host, std::uint16_t port, const QString& user, const QByteArray& remotePath)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(host.toUtf8());
    // The line feeds keep the fields apart; joined directly, user "ab" with path "c" would hash
    // like user "a" with path "bc".
    hash.addData(QByteArray('\n' + QByteArray::number(port) + '\n'));
    hash.addData(user.toUtf8());
    hash.addData(QByteArray(1, '\n'));
    hash.addData(remotePath);
    return hash.result().toHex().left(TagLength).toStdString();
}

std::uint64_t ResumeOffset(std::uint64_t partSize, std::uint64_t remoteSize, bool changedSince)
{
    // A part of 500 bytes of 2000 resumes at 500; one of 2000 or more starts at 0, as does any
    // part when the remote size is 0.
    return !changedSince && partSize < remoteSize ? partSize : 0;
}

std::optional<std::uint64_t> RemoteSize(const QByteArray& reply)
{
    const std::optional<QByteArray> text = statusText(reply);
    if (!text || text->isEmpty() || text->front() < '0' || text->front() > '9')
        return std::nullopt;
    bool isNumber = false;
    // The conversion also fails on text behind the digits and on a number too large for 64 bits.
    const qulonglong size = text->toULongLong(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return size;
}

std::optional<std::int64_t> RemoteModificationTime(const QByteArray& reply)
{
    const std::optional<QByteArray> text = statusText(reply);
    if (!text || text->size() < TimeLength)
        return std::nullopt;
    const QDateTime time
        = QDateTime::fromString(QString::fromLatin1(text->left(TimeLength)), QStringLiteral("yyyyMMddHHmmss"));
    if (!time.isValid())
        return std::nullopt;
    // The parsed value counts as local time, so its date and clock time are taken over unchanged
    // as UTC; converting it would shift the result by the device's time zone.
    return QDateTime(time.date(), time.time(), QTimeZone::utc()).toSecsSinceEpoch();
}
