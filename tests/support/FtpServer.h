#pragma once

#include "support/ChildProcess.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <string>

enum class FtpServerKind { Pyftpdlib, Vsftpd };

// "Pyftpdlib" or "Vsftpd" (also the suffix of test names).
const char* toString(FtpServerKind kind);

// A real FTP server on a free port of 127.0.0.1, for integration tests and benchmarks.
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
// lives), which binds port 0 itself and says which port it got.
//
// Vsftpd: a configuration of its own in the temporary folder. vsftpd logs users in through
// PAM only, and the tests add no system account, so the server uses the PAM service
// "tidewinder-test-ftp" that scripts/prepare installs as root (scripts/install-test-ftp-login:
// pam_userdb with this user and a hashed password) and maps the user onto the account that
// started it (a guest login), chrooted into root(). vsftpd refuses real logins unless it is
// started by root, so it runs only as root: see unavailableReason().
class FtpServer {
public:
    explicit FtpServer(FtpServerKind kind);
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    // Why a server of this kind cannot run on this machine, or nothing when it can.
    static std::optional<std::string> unavailableReason(FtpServerKind kind);

    FtpServerKind kind() const { return m_kind; }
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
    void waitForGreeting();
    void stop();
    [[noreturn]] void fail(const QString& what);
    QString hostPath(const QString& relPath) const;

    FtpServerKind m_kind;
    QTemporaryDir m_dir;
    QString m_root;
    QString m_log;
    ChildProcess m_process;
    quint16 m_port = 0;
};
