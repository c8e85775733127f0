/*
 * Runs a real FTP server of one of four kinds in a temporary folder and ends it with the object.
 * The constructor checks that the kind can run here, prepares the folder and, for TLS, a
 * certificate, then calls one start method, which must set m_port before waitForGreeting()
 * connects to it. pyftpdlib reports its own port, while the others are told a reserved one. A
 * start that goes wrong passes through fail(), which throws with the server's output. Tests then
 * put files below m_root, and handOver() gives these to the sessions' account where that is a
 * separate one.
 */
#include "support/FtpServer.h"

#include "support/DebianPython.h"
#include "support/FileContents.h"
#include "support/FtpGreeting.h"
#include "support/LaunchingUser.h"
#include "support/PortReservation.h"
#include "support/ProcessTree.h"
#include "support/ServerFiles.h"
#include "support/UnpackedFtpServers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <chrono>
#include <csignal>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// Also in scripts/install-test-ftp-login, which gives vsftpd this login. The password occurs
// in nothing else the client may write or show (the program's name ends in "winder"), so a
// test can search for it.
const QString User = QStringLiteral("mate");
const QString Password = QStringLiteral("Kestrel-Quay-4719");
// Both the file name looked for in /etc/pam.d and the pam_service_name in vsftpd's configuration;
// the two must agree.
const QString PamService = QStringLiteral("tidewinder-test-ftp");

// Bounds for a machine whose cores are shared by tests running in parallel.
constexpr int StartLimitMs = 30000;
// Granted anew to each step of an ending: the wait after SIGTERM, the one after SIGKILL, and the
// processes the server started.
constexpr int StopLimitMs = 5000;

// Looks in the system folders first, as /usr/sbin is often missing from an ordinary PATH; given a
// list of folders, findExecutable() searches only those, so PATH needs the second call. Empty when
// neither has it.
QString vsftpdProgram()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("vsftpd"),
                                                           {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    return program.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("vsftpd")) : program;
}

// vsftpd listens on one socket: IPv4 (listen) or IPv6 (listen_ipv6), never both.
QString vsftpdListener(Loopback loopback)
{
    return loopback == Loopback::Ipv6 ? QStringLiteral("listen=NO\nlisten_ipv6=YES\nlisten_address6=::1\n")
                                      : QStringLiteral("listen=YES\nlisten_address=127.0.0.1\n");
}

QString vsftpdConfiguration(quint16 port, const QString& root, const QString& emptyFolder)
{
    // The first arg() fills %1 and the second fills %2 to %5 in a single pass, so a percent sign
    // in a path is not taken for a place marker. The guest lines map the login to the launching
    // user's account, so the login name needs no system account of its own, and
    // virtual_use_local_privs gives it a local user's rights, writing included.
    return QStringLiteral("listen_port=%1\n"
                          "background=NO\n"
                          "anonymous_enable=NO\n"
                          "local_enable=YES\n"
                          "write_enable=YES\n"
                          "local_umask=022\n"
                          "guest_enable=YES\n"
                          "guest_username=%2\n"
                          "virtual_use_local_privs=YES\n"
                          "pam_service_name=%3\n"
                          "local_root=%4\n"
                          "chroot_local_user=YES\n"
                          "allow_writeable_chroot=YES\n"
                          "secure_chroot_dir=%5\n"
                          "port_enable=YES\n"
                          "connect_from_port_20=NO\n"
                          "port_promiscuous=NO\n"
                          "seccomp_sandbox=NO\n"
                          "isolate=NO\n"
                          "isolate_network=NO\n")
        .arg(port)
        .arg(launchingUser(), PamService, root, emptyFolder);
}

// TLS required for logins and transfers, data connections that resume the control connection's
// TLS session, and a log that says how each TLS connection went and what was said.
QString vsftpdTlsConfiguration(const TestCertificate& certificate, const QString& logFile)
{
    // log_ftp_protocol works only while xferlog_std_format is off, so those two lines belong
    // together.
    return QStringLiteral("ssl_enable=YES\n"
                          "rsa_cert_file=%1\n"
                          "rsa_private_key_file=%2\n"
                          "ssl_ciphers=HIGH\n"
                          "force_local_logins_ssl=YES\n"
                          "force_local_data_ssl=YES\n"
                          "require_ssl_reuse=YES\n"
                          "debug_ssl=YES\n"
                          "xferlog_enable=YES\n"
                          "xferlog_std_format=NO\n"
                          "log_ftp_protocol=YES\n"
                          "vsftpd_log_file=%3\n")
        .arg(certificate.certificatePath(), certificate.keyPath(), logFile);
}

} // namespace

const char* toString(FtpServerKind kind)
{
    switch (kind) {
    case FtpServerKind::Pyftpdlib:
        return "Pyftpdlib";
    case FtpServerKind::Vsftpd:
        return "Vsftpd";
    case FtpServerKind::Proftpd:
        return "ProFTPD";
    case FtpServerKind::PureFtpd:
        return "PureFTPd";
    }
    // Reached only by a value outside the enumeration. Without a default label, a compiler can
    // warn when a new kind has no case above.
    return "?";
}

// Returns the first obstacle found, or nothing. It does not look for python3, vsftpd or the PAM
// service: those come to light in the start methods, as an exception from fail().
std::optional<std::string> FtpServer::unavailableReason(FtpServerKind kind, Loopback loopback)
{
    if (kind != FtpServerKind::Pyftpdlib && ::geteuid() != 0)
        return std::string(toString(kind))
               + " logs users in only when started by root (it locks each session into its folder "
                 "and switches to the session's account), and these tests do not run as root";
    if ((kind == FtpServerKind::Proftpd && unpacked_ftp::proftpdProgram().isEmpty())
        || (kind == FtpServerKind::PureFtpd && unpacked_ftp::pureFtpdProgram().isEmpty()))
        return std::string(toString(kind)) + " is not unpacked for the tests: run scripts/prepare as root";
    // Reserving a port on the IPv6 loopback address is itself the probe: the exception it throws
    // supplies the reason.
    if (loopback == Loopback::Ipv6) {
        try {
            PortReservation probe(loopback);
        } catch (const std::runtime_error& error) {
            return std::string("this machine has no IPv6 loopback address: ") + error.what();
        }
    }
    return std::nullopt;
}

// Once this returns, the server has taken a connection. When it throws, ~FtpServer() does not run,
// which is why fail() calls stop() itself.
FtpServer::FtpServer(FtpServerKind kind, FtpSecurity security, Loopback loopback)
    : m_kind(kind)
    , m_security(security)
    , m_loopback(loopback)
    , m_dir(QDir::tempPath() + QStringLiteral("/tidewinder-ftp-XXXXXX"))
{
    if (const auto reason = unavailableReason(kind, loopback))
        throw std::runtime_error(*reason);
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder for the FTP server");
    m_root = m_dir.filePath(QStringLiteral("root"));
    m_log = m_dir.filePath(QStringLiteral("server.log"));
    // Only ProFTPD, and vsftpd with TLS, are told to write to this file; log() makes the same
    // distinction.
    m_serverLog
        = m_dir.filePath(kind == FtpServerKind::Proftpd ? QStringLiteral("proftpd.log") : QStringLiteral("vsftpd.log"));
    QDir().mkpath(m_root);
    const bool tlsSetUp = kind == FtpServerKind::Pyftpdlib || kind == FtpServerKind::Vsftpd;
    // The other two start methods pass on no TLS settings, so a request for TLS is refused here
    // instead of being answered with a plain server.
    if (security != FtpSecurity::Plain && !tlsSetUp)
        throw std::runtime_error(std::string(toString(kind)) + " serves plain FTP only in these tests");
    // The start methods take the presence of m_certificate as the sign that TLS is wanted, so it
    // must be made before them.
    if (security != FtpSecurity::Plain)
        m_certificate.emplace();
    switch (kind) {
    case FtpServerKind::Pyftpdlib:
        startPyftpdlib();
        break;
    case FtpServerKind::Vsftpd:
        startVsftpd();
        break;
    case FtpServerKind::Proftpd:
        startProftpd();
        break;
    case FtpServerKind::PureFtpd:
        startPureFtpd();
        break;
    }
}

FtpServer::~FtpServer()
{
    stop();
}

QString FtpServer::user() const
{
    return User;
}

QString FtpServer::password() const
{
    return Password;
}

const TestCertificate& FtpServer::certificate() const
{
    if (!m_certificate)
        throw std::logic_error("a plain FTP server has no certificate");
    return *m_certificate;
}

QByteArray FtpServer::log() const
{
    // Picks the file that holds the server's own log. For example, vsftpd with TLS gives
    // vsftpd.log, while plain vsftpd gives server.log, where its standard output and error go.
    const bool ownLog
        = m_kind == FtpServerKind::Proftpd || (m_kind == FtpServerKind::Vsftpd && m_security != FtpSecurity::Plain);
    return fileContents(ownLog ? m_serverLog : m_log);
}

void FtpServer::startPyftpdlib()
{
    const QString python = debianPython();
    if (python.isEmpty())
        fail(QStringLiteral("python3 is not installed"));
    QStringList arguments{QStringLiteral(TW_PYFTPDLIB_SERVER),
                          QStringLiteral("--root"),
                          m_root,
                          QStringLiteral("--user"),
                          User,
                          QStringLiteral("--host"),
                          QString::fromLatin1(loopbackAddress(m_loopback))};
    if (m_certificate)
        arguments << QStringLiteral("--certificate") << m_certificate->certificatePath() << QStringLiteral("--key")
                  << m_certificate->keyPath();
    if (m_security == FtpSecurity::ImplicitTls)
        arguments << QStringLiteral("--implicit");
    // Piped, because the port arrives on standard output; only standard error reaches m_log, and
    // so the message of fail().
    if (!m_process.start(python, arguments, m_log, ChildProcess::Output::Piped))
        fail(QStringLiteral("cannot start ") + python);
    // Sent through standard input, the password stays out of the argument list, which other
    // processes can read. The input is then closed, so the script sees its end after this one
    // line.
    m_process.writeInputAndClose(Password.toUtf8() + '\n');

    m_port = m_process.readPort(QDeadlineTimer(StartLimitMs));
    if (m_port == 0)
        fail(QStringLiteral("pyftpdlib did not say a port it listens on"));
    waitForGreeting();
}

void FtpServer::startVsftpd()
{
    // The greeting comes before any login, so waitForGreeting() would not notice a missing login
    // service.
    if (!QFile::exists(QStringLiteral("/etc/pam.d/") + PamService))
        fail(QStringLiteral("vsftpd's login service /etc/pam.d/%1 is missing: run scripts/prepare as root")
                 .arg(PamService));
    const QString program = vsftpdProgram();
    if (program.isEmpty())
        fail(QStringLiteral("vsftpd is not installed"));

    // Held until this method returns, which is after the server has been seen to answer.
    PortReservation reservation(m_loopback);
    m_port = reservation.port();
    // vsftpd locks its unprivileged process into an empty folder; the system's one
    // (/run/vsftpd/empty) exists only once the vsftpd service has run.
    const QString emptyFolder = m_dir.filePath(QStringLiteral("empty"));
    QDir().mkpath(emptyFolder);
    const QString configuration = m_dir.filePath(QStringLiteral("vsftpd.conf"));
    QString text = vsftpdListener(m_loopback) + vsftpdConfiguration(m_port, m_root, emptyFolder);
    // Both TLS modes need this block; implicit TLS adds one more line to it below.
    if (m_certificate)
        text += vsftpdTlsConfiguration(*m_certificate, m_serverLog);
    if (m_security == FtpSecurity::ImplicitTls)
        text += QStringLiteral("implicit_ssl=YES\n");
    QFile file(configuration);
    // write() may only fill QFile's buffer, so a full disk can show up as late as flush(). The
    // text must also be on file before vsftpd starts and reads it.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.flush())
        fail(QStringLiteral("cannot write ") + configuration);
    file.close();

    if (!m_process.start(program, {configuration}, m_log, ChildProcess::Output::Logged))
        fail(QStringLiteral("cannot start ") + program);
    waitForGreeting();
}

void FtpServer::startProftpd()
{
    PortReservation reservation(m_loopback);
    m_port = reservation.port();
    // The sessions get this process's own account, so files that tests write already have the
    // right owner. m_sessionAccount stays empty and handOver() does nothing.
    const unpacked_ftp::Login login{User, Password, ::geteuid(), ::getegid(), m_root};
    startUnpacked(unpacked_ftp::proftpdProgram(),
                  unpacked_ftp::proftpdArguments(m_dir.path(), m_loopback, m_port, login, m_serverLog));
}

void FtpServer::startPureFtpd()
{
    // The entry belongs to the C library and a later account lookup may overwrite it, so its
    // values are copied out within this method.
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        fail(QStringLiteral("this system has no account \"nobody\" for the sessions"));
    // Must be set before handOver(), which returns at once without it. The root folder was made
    // under this process's account, and the sessions run under another.
    m_sessionAccount.emplace(nobody->pw_uid, nobody->pw_gid);
    handOver(m_root);
    PortReservation reservation(m_loopback);
    m_port = reservation.port();
    const unpacked_ftp::Login login{User, Password, nobody->pw_uid, nobody->pw_gid, m_root};
    startUnpacked(unpacked_ftp::pureFtpdProgram(),
                  unpacked_ftp::pureFtpdArguments(m_dir.path(), m_loopback, m_port, login));
}

void FtpServer::startUnpacked(const QString& program, const QStringList& arguments)
{
    if (!m_process.start(program, arguments, m_log, ChildProcess::Output::Logged))
        fail(QStringLiteral("cannot start ") + program);
    waitForGreeting();
}

// Each start method ends here, directly or through startUnpacked(). The time limit starts afresh,
// apart from what pyftpdlib used to report its port.
void FtpServer::waitForGreeting()
{
    // A server of implicit TLS greets only inside TLS: that it takes connections is enough.
    const std::optional<QString> failure = waitUntilGreeted(m_process, QDeadlineTimer(StartLimitMs), [this] {
        return m_security == FtpSecurity::ImplicitTls ? takesConnections(m_loopback, m_port)
                                                      : ftpGreets(m_loopback, m_port);
    });
    if (failure)
        fail(*failure);
}

void FtpServer::stop()
{
    // Also true of a server that never started or was stopped before, so stop() may be called
    // repeatedly.
    if (!m_process.running())
        return;
    // The pid is read before the callback runs, since waitForExit() sets it to -1 once the server
    // has ended.
    processes::endServerTree(
        m_process.pid(),
        [this] {
            m_process.signal(SIGTERM);
            // A suspended process acts on SIGTERM only after it is continued.
            m_process.signal(SIGCONT);
            if (!m_process.waitForExit(QDeadlineTimer(StopLimitMs))) {
                m_process.signal(SIGKILL);
                m_process.waitForExit(QDeadlineTimer(StopLimitMs));
            }
        },
        std::chrono::milliseconds(StopLimitMs));
}

// Ends the sessions but leaves the server itself running, as a process is not among its own
// descendants. This needs a server that handles sessions in child processes, hence the refusal for
// pyftpdlib.
void FtpServer::cutSessions() const
{
    if (m_kind == FtpServerKind::Pyftpdlib)
        throw std::logic_error("pyftpdlib's sessions live in the server's own process");
    if (!processes::killAll(processes::descendantsOf(m_process.pid()), std::chrono::milliseconds(StopLimitMs)))
        throw std::runtime_error("a session of the server did not end when killed");
}

void FtpServer::fail(const QString& what)
{
    // Ending the server first means the log read next holds everything it wrote. The text goes
    // into the exception because the log lies in m_dir, which is removed when the constructor
    // throws.
    stop();
    const QByteArray output = fileContents(m_log);
    throw std::runtime_error(QStringLiteral("%1 FTP server: %2\n%3")
                                 .arg(QString::fromLatin1(toString(m_kind)), what, QString::fromUtf8(output))
                                 .toStdString());
}

QString FtpServer::write(const QString& relPath, const QByteArray& bytes) const
{
    const QString path = writeBelowRoot(m_root, relPath, bytes);
    // Without this, a session under another account could be unable to change or delete the file.
    handOver(path);
    return path;
}

QString FtpServer::mkdir(const QString& relPath) const
{
    const QString path = mkdirBelowRoot(m_root, relPath);
    handOver(path);
    return path;
}

void FtpServer::handOver(const QString& path) const
{
    if (!m_sessionAccount)
        return;
    const auto [uid, gid] = *m_sessionAccount;
    // Climbs from the new entry to the root, because folders in between may be new as well. With
    // the root at /tmp/x/root, the path /tmp/x/root/a/b.txt changes the owner of b.txt, then a,
    // then root, and stops there.
    for (QString at = path; at.startsWith(m_root); at = QFileInfo(at).path()) {
        if (::chown(QFile::encodeName(at).constData(), uid, gid) != 0)
            throw std::runtime_error("cannot give " + at.toStdString() + " to the server's sessions");
        if (at == m_root)
            break;
    }
}
