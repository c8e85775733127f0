#pragma once

// Which partial file belongs to which remote file, and where a download of it resumes.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

// The tag in the name of the partial file that a download of `remotePath` from the server
// `host`:`port`, logged in as `user`, keeps: another server, account or path gives another tag,
// so that no download appends to the part of a different file.
std::string PartialFileTag(const QString& host, std::uint16_t port, const QString& user, const QByteArray& remotePath);

// The byte a download starts at when its partial file holds `partSize` bytes and the remote
// file has `remoteSize` (0: not known): behind the part when it is shorter than the file, and
// the file has not changed since the part was written; else at 0, the part thrown away.
std::uint64_t ResumeOffset(std::uint64_t partSize, std::uint64_t remoteSize, bool changedSince);

// The size in a reply to SIZE ("213 1234"); none for a refusal or a reply without a number.
std::optional<std::uint64_t> RemoteSize(const QByteArray& reply);
// The time of a reply to MDTM ("213 20260102110000", optionally with a fraction of a second),
// in seconds since 1970 UTC; none for a refusal or a reply without a valid time.
std::optional<std::int64_t> RemoteModificationTime(const QByteArray& reply);
