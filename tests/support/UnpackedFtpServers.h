#pragma once

#include "support/Loopback.h"

#include <QString>
#include <QStringList>
#include <sys/types.h>

// ProFTPD and Pure-FTPd as the tests start them: the programs of the Debian packages that
// scripts/install-test-ftp-servers unpacks into /opt/tidewinder-test-ftp-servers (Debian installs
// one package that provides an FTP server at a time, and vsftpd is the installed one), each set
// up by files of its own in the server's folder, never by the system's.
namespace unpacked_ftp {

// The one user of a server: its name and password, the account its sessions run as, and its
// home, into which each session is locked (chroot).
struct Login {
    QString user;
    QString password;
    uid_t uid = 0;
    gid_t gid = 0;
    QString home;
};

// The unpacked program, or an empty string when it is not there.
QString proftpdProgram();
QString pureFtpdProgram();

// Writes ProFTPD's configuration and user files into `folder` (std::runtime_error when it
// cannot) and returns the arguments that start it in the foreground, listening on `port` of the
// loopback address alone, logging to `logFile`. The login is a user of its own user file
// (mod_auth_file, a crypt(3) hash), not a system account; extensions and TLS stay as the
// package builds them in (FEAT, MLSD, UTF8, REST STREAM offered; no TLS module loaded).
QStringList proftpdArguments(const QString& folder, Loopback loopback, quint16 port, const Login& login,
                             const QString& logFile);

// Writes Pure-FTPd's user database into `folder` with its pure-pw (std::runtime_error when that
// fails) and returns the arguments that start it in the foreground on `port` of the loopback
// address alone: virtual users from that database only, no anonymous login, every session
// locked into its home, no name lookups (files beginning with a dot stay unlisted, as Pure-FTPd
// has it). Pure-FTPd refuses to log a user in as root, so the login's account must be another.
QStringList pureFtpdArguments(const QString& folder, Loopback loopback, quint16 port, const Login& login);

} // namespace unpacked_ftp
