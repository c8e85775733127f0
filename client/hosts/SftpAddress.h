#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// A host profile whose address is written "sftp://host" or "sftp://host:port" (an IPv6 address
// in brackets: "sftp://[::1]:2222") is an SFTP host; every other address is an FTP host. The
// hosts file keeps the address as the text it is.
constexpr std::uint16_t kSshPort = 22;

struct SftpAddress {
    QString host; // a name or an address, IPv6 without its brackets
    std::uint16_t port = kSshPort;
};

// Whether `address` names an SFTP host: it begins with "sftp://" (in any case).
bool IsSftpAddress(const QString& address);

// The host and port of an SFTP host's address (a trailing "/" allowed); none when it has no
// host, a port that is not 1 to 65535, an IPv6 address without brackets, a user name or a
// path.
std::optional<SftpAddress> ParseSftpAddress(const QString& address);
