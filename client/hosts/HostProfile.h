#pragma once

#include <QString>
#include <memory>
#include <vector>

// One saved FTP server: where to connect, how to log in, and the remote folder to open first
// (forward slashes; empty for the server's working folder after login).
class CHostProfile {
public:
    CHostProfile(const QString& address, const QString& friendlyName)
        : Address(address)
        , FriendlyName(friendlyName)
    {
    }

    QString Address;
    QString FriendlyName;
    QString UserName;
    QString Password;
    QString InitialFolder;
    // The fourth string of the hosts file when the reader took it as the password unchanged
    // (a plain password, or a protected one that could not be read); empty otherwise. While
    // `Password` still equals it, the writer can put it back as it was.
    QString StoredPassword;
};

// The document's saved servers, in file and insertion order. The list owns its records:
// taking a record out of the list destroys it.
using HostList = std::vector<std::unique_ptr<CHostProfile>>;
