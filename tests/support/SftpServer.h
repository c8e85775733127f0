#pragma once

#include "support/ChildProcess.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <ostream>
#include <string>
#include <sys/types.h>
#include <vector>

enum class SftpServerKind { OpenSsh, AsyncSsh };
// Password: the user logs in with password() as well as with the client key (AsyncSsh only).
// KeyboardInteractive: only by keyboard-interactive, answering the one prompt with password().
enum class SftpLogin { KeyOnly, Password, KeyboardInteractive };

// "OpenSSH" or "asyncssh" (also the suffix of test names).
const char* toString(SftpServerKind kind);
// The same in GoogleTest's listings of parameterised tests.
inline void PrintTo(SftpServerKind kind, std::ostream* out)
{
    *out << toString(kind);
}

// A real SFTP server on a free port of 127.0.0.1, for integration tests and benchmarks, with a
// temporary folder of its own (removed with the object) that holds its fresh ed25519 host key,
// a fresh ed25519 client key that it accepts (clientKeyFolder() holds it as "id_ed25519", the
// way ~/.ssh does), its configuration and root(), where every session starts and may write.
// The constructor returns once the server greets a connection with its SSH banner, and throws
// std::runtime_error (with the server's own output) when it does not start. The destructor
// stops the server and every session it started (it is also ended when this process dies).
//
// OpenSsh: Debian's sshd with a configuration of its own (never the system's service), its
// internal SFTP server starting in root(). sshd logs in only real accounts and these tests add
// none: the user is the account that runs the test, by key only (no password, no PAM). Run as
// root, sshd needs its privilege separation folder /run/sshd, which scripts/prepare makes.
//
// AsyncSsh: tests/support/asyncssh_sftp_server.py on Debian's python3 (python3-asyncssh), its
// own user user() with password() (or the client key), locked into root() (which it shows as
// "/").
class SftpServer {
public:
    explicit SftpServer(SftpServerKind kind, SftpLogin login = SftpLogin::Password);
    ~SftpServer();
    SftpServer(const SftpServer&) = delete;
    SftpServer& operator=(const SftpServer&) = delete;

    // Why a server of this kind cannot run here, or nothing when it can.
    static std::optional<std::string> unavailableReason(SftpServerKind kind);

    SftpServerKind kind() const { return m_kind; }
    quint16 port() const { return m_port; }
    QString user() const;
    // Empty where the user logs in by key only.
    QString password() const;
    // The folder the sessions start in, on this machine; and as the client names it.
    QString root() const { return m_root; }
    QByteArray remotePath(const QString& relPath) const;
    QString clientKeyFolder() const { return m_dir.filePath(QStringLiteral("client")); }
    // Puts the client key into `home`/.ssh, where OpenSSH's client (and the engine) look for it.
    void installClientKey(const QString& home) const;
    // The server's host key as SSH sends it ("ssh-ed25519" and its bytes).
    QByteArray hostKeyType() const;
    QByteArray hostKeyBlob() const;

    // Creates the file `relPath` (and its folders) below the root with `bytes`, or a sparse one
    // of `size` bytes; returns its host path.
    QString write(const QString& relPath, const QByteArray& bytes) const;
    QString writeSparse(const QString& relPath, qint64 size) const;
    QString mkdir(const QString& relPath) const;

    // Ends the server and every session at once, as a crash or a lost link would.
    void stop();
    // Halts the server and every session where they are, as a server that hangs would: the
    // connections stay open and nothing more is sent. stop() ends them.
    void freeze();

private:
    void startOpenSsh();
    void startAsyncSsh(SftpLogin login);
    void makeKey(const QString& path) const;
    void waitForBanner();
    [[noreturn]] void fail(const QString& what);

    SftpServerKind m_kind;
    QTemporaryDir m_dir;
    QString m_root;
    QString m_log;
    ChildProcess m_process;
    quint16 m_port = 0;
    bool m_password = false;
    std::vector<pid_t> m_frozen;
};
