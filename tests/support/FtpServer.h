#pragma once

#include "support/ChildProcess.h"
#include "support/Loopback.h"
#include "support/TestCertificate.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>

enum class FtpServerKind { Pyftpdlib, Vsftpd, Proftpd, PureFtpd };

// Plain: FTP as it always was. ExplicitTls: the server has a fresh certificate() and requires
// TLS (AUTH TLS) on the control connection before USER and PASS, and on every data connection
// (PBSZ 0, PROT P) before a transfer. ImplicitTls: the same, but the control connection is in
// TLS from its first byte (the greeting comes through it), as on port 990.
enum class FtpSecurity { Plain, ExplicitTls, ImplicitTls };

// "Pyftpdlib", "Vsftpd", "ProFTPD" or "PureFTPd" (also the suffix of test names).
const char* toString(FtpServerKind kind);

// A real FTP server on a free port of 127.0.0.1, for integration tests and benchmarks; with
// Loopback::Ipv6 on ::1 instead, where clients speak EPRT and EPSV (its passive ports are on ::1
// too).
//
// Each server has a temporary folder of its own, removed with the object; below it, root()
// is the home of the one user (user() / password()), where uploads, deletes, renames and new
// folders are allowed. Active mode (PORT) to the client's own address is allowed; the port
// check that data goes only to the control connection's peer stays on. The constructor
// returns once the server greets a connection with "220", and throws std::runtime_error
// (with the server's own output) when it does not start. The destructor stops the server
// and every process it started. A server that outlives the thread that created it is ended
// with that thread (it is also ended when this process dies, so a killed test leaves none).
//
// Pyftpdlib: tests/support/pyftpdlib_server.py on Debian's python3 (where python3-pyftpdlib
// lives), which binds port 0 of the address it is given itself and says which port it got.
//
// Vsftpd: a configuration of its own in the temporary folder. vsftpd logs users in through
// PAM only, and the tests add no system account, so the server uses the PAM service
// "tidewinder-test-ftp" that scripts/prepare installs as root (scripts/install-test-ftp-login:
// pam_userdb with this user and a hashed password) and maps the user onto the account that
// started it (a guest login), chrooted into root(). vsftpd refuses real logins unless it is
// started by root, so it runs only as root: see unavailableReason().
//
// Proftpd and PureFtpd: the programs of Debian's packages, unpacked (not installed) by
// scripts/prepare as root (support/UnpackedFtpServers.h), with files of their own in the
// temporary folder: the user is one of the server's own user file or database, not a system
// account. Both lock each session into root() and switch to the session's account, so they too
// run only as root. ProFTPD's sessions run as the account that started it; Pure-FTPd logs no
// one in as root, so its sessions run as "nobody", which owns root() and everything write() and
// mkdir() make below it. Both are plain FTP here: FtpSecurity::ExplicitTls and ImplicitTls are
// refused with std::runtime_error.
//
// With FtpSecurity::ExplicitTls (and ImplicitTls, where vsftpd adds implicit_ssl and pyftpdlib
// starts the handshake as soon as a client connects):
// - Pyftpdlib serves with its TLS_FTPHandler (tls_control_required, tls_data_required): USER
//   and PASS before AUTH TLS are answered 550, and so are PASV, EPSV, PORT and EPRT before
//   PROT P; PBSZ and PROT before AUTH TLS 503, PROT before PBSZ 503. It takes data connections
//   that start a TLS session of their own as well as those that resume the control
//   connection's.
// - Vsftpd runs with ssl_enable, force_local_logins_ssl and force_local_data_ssl (USER before
//   AUTH TLS: 530, and the session ends; a transfer without PROT P: 522 to the transfer
//   command), require_ssl_reuse (a data connection whose TLS session does not resume the
//   control connection's: 150, then 522, and the session ends) and debug_ssl, so that log()
//   has one line per TLS connection with "reused" or "not reused" in it. It takes PROT P
//   without PBSZ.
class FtpServer {
public:
    explicit FtpServer(FtpServerKind kind, FtpSecurity security = FtpSecurity::Plain,
                       Loopback loopback = Loopback::Ipv4);
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    // Why a server of this kind cannot run on this machine, or on its ::1 (a machine without
    // IPv6 has none), or nothing when it can.
    static std::optional<std::string> unavailableReason(FtpServerKind kind, Loopback loopback = Loopback::Ipv4);

    FtpServerKind kind() const { return m_kind; }
    FtpSecurity security() const { return m_security; }
    // The certificate the server presents (TLS; std::logic_error for FtpSecurity::Plain).
    const TestCertificate& certificate() const;
    // What the server has logged so far: vsftpd's log file (with FtpSecurity::ExplicitTls its
    // TLS diagnostics and the commands and replies of each session), pyftpdlib's warnings,
    // ProFTPD's system log.
    QByteArray log() const;
    quint16 port() const { return m_port; }
    QString root() const { return m_root; }
    QString user() const;
    QString password() const;
    qint64 processId() const { return m_process.pid(); }

    // Creates the file `relPath` (and its folders) below the root with `bytes`; returns its
    // host path. A path that leaves the root is refused with std::runtime_error.
    QString write(const QString& relPath, const QByteArray& bytes) const;
    // Creates the folder `relPath` (and its parents) below the root; returns its host path.
    QString mkdir(const QString& relPath) const;

private:
    void startPyftpdlib();
    void startVsftpd();
    void startProftpd();
    void startPureFtpd();
    void startUnpacked(const QString& program, const QStringList& arguments);
    // Gives `path` and the folders between it and root() to the sessions' account, where that is
    // not the account of this process.
    void handOver(const QString& path) const;
    void waitForGreeting();
    void stop();
    [[noreturn]] void fail(const QString& what);

    FtpServerKind m_kind;
    FtpSecurity m_security;
    Loopback m_loopback;
    QTemporaryDir m_dir;
    std::optional<TestCertificate> m_certificate;
    QString m_root;
    QString m_log;
    QString m_serverLog; // written by the server itself: vsftpd's with TLS, ProFTPD's
    std::optional<std::pair<uid_t, gid_t>> m_sessionAccount; // Pure-FTPd's
    ChildProcess m_process;
    quint16 m_port = 0;
};
