/*
 * Runs a real SSH server as a child process for the length of a test. The constructor prepares a
 * temporary folder with the root, a host key and a client key, then starts either sshd or the
 * Python server and returns once the SSH banner has been seen. Both start paths set m_port before
 * they wait for the banner, and on error both leave through fail(), which ends the process and
 * quotes its log. freeze() records the processes it halts in m_frozen, and stop() wakes them
 * before it ends the tree.
 */
#include "support/SftpServer.h"

#include "support/DebianPython.h"
#include "support/FileContents.h"
#include "support/FtpGreeting.h"
#include "support/LaunchingUser.h"
#include "support/PortReservation.h"
#include "support/ProcessTree.h"
#include "support/ServerFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <csignal>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace {

// The user and password of the asyncssh server; the password occurs in nothing else the client
// may write or show, so a test can search for it.
const QString AsyncUser = QStringLiteral("deckhand");
const QString AsyncPassword = QStringLiteral("Lantern-Brig-5832");

// Bounds for a machine whose cores are shared by tests running in parallel.
constexpr int StartLimitMs = 30000;
constexpr int StopLimitMs = 5000;

// sshd has to be started by its absolute path, because it executes itself again for new
// connections.
const QString Sshd = QStringLiteral("/usr/sbin/sshd");
const QString KeyGen = QStringLiteral("/usr/bin/ssh-keygen");

QString sshdConfiguration(quint16 port, const QString& dir, const QString& root)
{
    // The port fills %1 first; the three strings then fill %2 to %4 in one pass, so a percent sign
    // in a folder name is not taken for a placeholder. StrictModes is off because sshd would
    // otherwise check the owners and modes of the folders above authorized_keys, and these lie
    // below the shared temporary folder.
    return QStringLiteral("Port %1\n"
                          "ListenAddress 127.0.0.1\n"
                          "HostKey %2/host_ed25519\n"
                          "PidFile none\n"
                          "AuthorizedKeysFile %2/authorized_keys\n"
                          "StrictModes no\n"
                          "PubkeyAuthentication yes\n"
                          "PasswordAuthentication no\n"
                          "KbdInteractiveAuthentication no\n"
                          "UsePAM no\n"
                          "PermitRootLogin prohibit-password\n"
                          "AllowUsers %3\n"
                          "X11Forwarding no\n"
                          "AllowTcpForwarding no\n"
                          "PrintMotd no\n"
                          "Subsystem sftp internal-sftp -d %4\n")
        .arg(port)
        .arg(dir, launchingUser(), root);
}

// The key of an OpenSSH public key line ("type base64 comment").
QList<QByteArray> publicKeyFields(const QString& path)
{
    // trimmed() drops the line's newline, which would otherwise stick to the last field. The size
    // check lets callers index [0] (the type) and [1] (the base64 key) directly.
    const QList<QByteArray> fields = fileContents(path).trimmed().split(' ');
    if (fields.size() < 2)
        throw std::runtime_error("no public key in " + path.toStdString());
    return fields;
}

} // namespace

const char* toString(SftpServerKind kind)
{
    return kind == SftpServerKind::OpenSsh ? "OpenSSH" : "asyncssh";
}

std::optional<std::string> SftpServer::unavailableReason(SftpServerKind kind)
{
    // Both kinds need ssh-keygen, since the constructor makes the host key and the client key with
    // it.
    if (!QFileInfo(KeyGen).isExecutable())
        return std::string("ssh-keygen is not installed (openssh-client): run scripts/prepare");
    if (kind == SftpServerKind::OpenSsh && !QFileInfo(Sshd).isExecutable())
        return std::string("sshd is not installed (openssh-server): run scripts/prepare");
    if (kind == SftpServerKind::OpenSsh && ::geteuid() == 0 && !QFileInfo(QStringLiteral("/run/sshd")).isDir())
        return std::string("sshd run by root needs /run/sshd: run scripts/prepare");
    return std::nullopt;
}

SftpServer::SftpServer(SftpServerKind kind, SftpLogin login)
    : m_kind(kind)
    , m_dir(QDir::tempPath() + QStringLiteral("/tidewinder-sftp-XXXXXX"))
{
    if (const auto reason = unavailableReason(kind))
        throw std::runtime_error(*reason);
    // The constructor's default login is Password, so a caller that wants OpenSsh must pass
    // KeyOnly explicitly or ends up here.
    if (kind == SftpServerKind::OpenSsh && login != SftpLogin::KeyOnly)
        throw std::runtime_error("the tests' sshd logs its user in by key only");
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder for the SFTP server");
    m_root = m_dir.filePath(QStringLiteral("root"));
    m_log = m_dir.filePath(QStringLiteral("server.log"));
    QDir().mkpath(m_root);
    QDir().mkpath(clientKeyFolder());
    // The keys must exist before a server starts, since both servers are given the paths of the
    // host key and of authorized_keys. ssh-keygen writes the private key to the given path and the
    // public one beside it with ".pub" added.
    makeKey(m_dir.filePath(QStringLiteral("host_ed25519")));
    makeKey(clientKeyFolder() + QStringLiteral("/id_ed25519"));
    // The client's public key becomes the whole list of accepted keys, which is what lets a client
    // holding id_ed25519 log in.
    QFile::copy(clientKeyFolder() + QStringLiteral("/id_ed25519.pub"),
                m_dir.filePath(QStringLiteral("authorized_keys")));
    if (kind == SftpServerKind::OpenSsh)
        startOpenSsh();
    else
        startAsyncSsh(login);
}

SftpServer::~SftpServer()
{
    // Runs while m_dir still exists, so the server is ended before its folder is removed.
    stop();
}

QString SftpServer::user() const
{
    return m_kind == SftpServerKind::OpenSsh ? launchingUser() : AsyncUser;
}

void SftpServer::installClientKey(const QString& home) const
{
    QDir().mkpath(home + QStringLiteral("/.ssh"));
    // QFile::copy carries over the private key's permissions, which matters because OpenSSH's
    // client ignores a key that others can read. It does not overwrite: a key already in that
    // place stays.
    QFile::copy(clientKeyFolder() + QStringLiteral("/id_ed25519"), home + QStringLiteral("/.ssh/id_ed25519"));
}

QString SftpServer::password() const
{
    return m_password ? AsyncPassword : QString();
}

QByteArray SftpServer::remotePath(const QString& relPath) const
{
    // sshd shows the real file system, so its paths carry the host root; the other server shows
    // the root as "/". For "a/b.txt" the result is m_root + "/a/b.txt" with OpenSsh and "/a/b.txt"
    // with AsyncSsh.
    const QString base = m_kind == SftpServerKind::OpenSsh ? m_root : QString();
    return QFile::encodeName(base + QLatin1Char('/') + relPath);
}

QByteArray SftpServer::hostKeyType() const
{
    return publicKeyFields(m_dir.filePath(QStringLiteral("host_ed25519.pub")))[0];
}

QByteArray SftpServer::hostKeyBlob() const
{
    return QByteArray::fromBase64(publicKeyFields(m_dir.filePath(QStringLiteral("host_ed25519.pub")))[1]);
}

void SftpServer::makeKey(const QString& path) const
{
    ChildProcess keyGen;
    // The steps run in order and stop at the first failure: start, wait for the exit, then look
    // for the key file. The log is read only after a failure, to put ssh-keygen's own words into
    // the exception.
    if (!keyGen.start(KeyGen,
                      {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"),
                       QString(), QStringLiteral("-C"), QStringLiteral("tidewinder-test"), QStringLiteral("-f"), path},
                      m_dir.filePath(QStringLiteral("keygen.log")), ChildProcess::Output::Logged)
        || !keyGen.waitForExit(QDeadlineTimer(StartLimitMs)) || !QFile::exists(path))
        throw std::runtime_error("ssh-keygen made no key " + path.toStdString() + ": "
                                 + fileContents(m_dir.filePath(QStringLiteral("keygen.log"))).toStdString());
}

void SftpServer::startOpenSsh()
{
    // sshd cannot be asked which port it took, so one is chosen beforehand and written into its
    // configuration. The reservation stays in scope until the banner has been seen.
    PortReservation reservation(Loopback::Ipv4);
    m_port = reservation.port();
    const QString configuration = m_dir.filePath(QStringLiteral("sshd_config"));
    if (!writeFileContents(configuration, sshdConfiguration(m_port, m_dir.path(), m_root).toUtf8()))
        fail(QStringLiteral("cannot write ") + configuration);
    // -D: in the foreground, a child of this process; -e: its log to standard error (the log file).
    if (!m_process.start(Sshd, {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), configuration}, m_log,
                         ChildProcess::Output::Logged))
        fail(QStringLiteral("cannot start ") + Sshd);
    waitForBanner();
}

void SftpServer::startAsyncSsh(SftpLogin login)
{
    const QString python = debianPython();
    if (python.isEmpty())
        fail(QStringLiteral("python3 is not installed"));
    // Set before the password is sent, because the same flag decides what the server receives
    // below and what password() reports to the test.
    m_password = login != SftpLogin::KeyOnly;
    QStringList arguments{QStringLiteral(TW_ASYNCSSH_SFTP_SERVER),
                          QStringLiteral("--root"),
                          m_root,
                          QStringLiteral("--user"),
                          AsyncUser,
                          QStringLiteral("--host-key"),
                          m_dir.filePath(QStringLiteral("host_ed25519")),
                          QStringLiteral("--authorized-keys"),
                          m_dir.filePath(QStringLiteral("authorized_keys"))};
    if (login == SftpLogin::KeyboardInteractive)
        arguments << QStringLiteral("--keyboard-interactive");
    // Piped, because the password goes in through standard input and the port comes back from the
    // server. This also keeps the password out of the argument list, which other processes can
    // read.
    if (!m_process.start(python, arguments, m_log, ChildProcess::Output::Piped))
        fail(QStringLiteral("cannot start ") + python);
    // A login by key only has a password nobody can guess.
    m_process.writeInputAndClose((m_password ? AsyncPassword : QUuid::createUuid().toString()).toUtf8() + '\n');
    // The server picks its own port here, so none is reserved. 0 stands for no port reported
    // within the limit.
    m_port = m_process.readPort(QDeadlineTimer(StartLimitMs));
    if (m_port == 0)
        fail(QStringLiteral("the asyncssh server said no port"));
    waitForBanner();
}

void SftpServer::waitForBanner()
{
    // "SSH-2.0-" is how an SSH server's identification line begins, so a different service on the
    // port does not count as a greeting. An empty result means success; otherwise it holds the
    // reason. m_port must be set by now, as the lambda reads it.
    const std::optional<QString> failure = waitUntilGreeted(
        m_process, QDeadlineTimer(StartLimitMs), [this] { return serverGreets(Loopback::Ipv4, m_port, "SSH-2.0-"); });
    if (failure)
        fail(*failure);
}

void SftpServer::freeze()
{
    if (!m_process.running())
        return;
    // The list is kept so that stop() can continue these same processes. The server itself is
    // added last, after its descendants.
    m_frozen = processes::descendantsOf(m_process.pid());
    m_frozen.push_back(m_process.pid());
    for (const pid_t pid : m_frozen)
        processes::freeze(pid, std::chrono::milliseconds(StopLimitMs));
}

void SftpServer::stop()
{
    // Makes a repeated call harmless: the destructor calls this again after a test has already
    // stopped the server.
    if (!m_process.running())
        return;
    // A halted process does not act on an ordinary signal such as SIGTERM until it is continued.
    // std::exchange empties the list at the same time, so these process ids are not signalled
    // again later, when they may belong to other processes.
    for (const pid_t pid : std::exchange(m_frozen, {}))
        ::kill(pid, SIGCONT);
    processes::endServerTree(
        m_process.pid(),
        [this] {
            // SIGKILL cannot be caught or ignored; the wait that follows collects the exit and is
            // bounded by StopLimitMs.
            m_process.signal(SIGKILL);
            m_process.waitForExit(QDeadlineTimer(StopLimitMs));
        },
        std::chrono::milliseconds(StopLimitMs));
}

void SftpServer::fail(const QString& what)
{
    // Needed here because fail() is reached from the constructor, and the destructor does not run
    // for an object whose constructor throws. Stopping first also means the log is read after the
    // server has written its last lines.
    stop();
    throw std::runtime_error(
        QStringLiteral("%1 SFTP server: %2\n%3")
            .arg(QString::fromLatin1(toString(m_kind)), what, QString::fromUtf8(fileContents(m_log)))
            .toStdString());
}

QString SftpServer::write(const QString& relPath, const QByteArray& bytes) const
{
    return writeBelowRoot(m_root, relPath, bytes);
}

QString SftpServer::writeSparse(const QString& relPath, qint64 size) const
{
    // The file is created empty and then extended, so its content reads as zeros and a large size
    // takes hardly any disk space where the file system supports holes.
    const QString path = write(relPath, {});
    if (!QFile::resize(path, size))
        throw std::runtime_error("cannot size " + path.toStdString());
    return path;
}

QString SftpServer::mkdir(const QString& relPath) const
{
    return mkdirBelowRoot(m_root, relPath);
}
