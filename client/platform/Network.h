#pragma once

#include <QByteArray>
#include <optional>

namespace platform {

// The socket library's start-up (false when it cannot be used).
bool startSockets();

// This machine's host name (gethostname), cut to 259 bytes.
QByteArray localHostName();

// The first IPv4 address of `hostName` in dotted form, or nothing when it does not resolve.
std::optional<QByteArray> firstIPv4Address(const QByteArray& hostName);

} // namespace platform
