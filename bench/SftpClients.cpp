/*
 * Turns one transfer into a run of OpenSSH's sftp, curl or lftp, all using the same client key.
 * The constructor writes a known_hosts file that sftp and lftp's ssh check the server against,
 * while curl is given a hash of the same host key. sftp and lftp read their command from a file
 * written just before the run; curl takes everything as arguments. A command file that cannot be
 * written ends in an empty result, just as a client that failed does.
 */
#include "SftpClients.h"

#include "support/SftpServer.h"

#include <QCryptographicHash>
#include <QStandardPaths>

namespace {

QString programOf(SftpClient client)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(toString(client)));
}

} // namespace

const char* toString(SftpClient client)
{
    switch (client) {
    case SftpClient::OpenSsh:
        return "sftp";
    case SftpClient::Curl:
        return "curl";
    case SftpClient::Lftp:
        return "lftp";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new client is not handled.
    return "";
}

// The known_hosts path is built from m_dir, so m_dir must stay declared before it.
SftpClients::SftpClients(const SftpServer& server)
    : m_server(server)
    , m_key(server.clientKeyFolder() + QStringLiteral("/id_ed25519"))
    , m_knownHosts(m_dir.filePath(QStringLiteral("known_hosts")))
{
    // OpenSSH looks up a server on a port other than 22 as "[host]:port", so the port here must be
    // the one the clients connect to, or strict checking refuses the server.
    writePrivateFile(m_knownHosts, QStringLiteral("[127.0.0.1]:%1 %2 %3\n")
                                       .arg(server.port())
                                       .arg(QString::fromLatin1(server.hostKeyType()),
                                            QString::fromLatin1(server.hostKeyBlob().toBase64())));
}

std::optional<QString> SftpClients::unavailableReason(SftpClient client)
{
    if (programOf(client).isEmpty())
        return QStringLiteral("%1 is not installed (scripts/prepare installs it)").arg(toString(client));
    return std::nullopt;
}

std::optional<ClientRun> SftpClients::download(SftpClient client, const QByteArray& remote, const QString& local)
{
    // The command files need text, so the name is decoded for them; curl gets the raw bytes, which
    // runCurl escapes itself.
    const QString path = QString::fromUtf8(remote);
    switch (client) {
    case SftpClient::OpenSsh:
        return runSftp(QStringLiteral("get %1 %2").arg(quoted(path), quoted(local)));
    case SftpClient::Curl:
        return runCurl({QStringLiteral("-o"), local}, remote);
    case SftpClient::Lftp:
        return runLftp(QStringLiteral("get %1 -o %2").arg(quoted(path), quoted(local)));
    }
    return std::nullopt;
}

std::optional<ClientRun> SftpClients::upload(SftpClient client, const QString& local, const QByteArray& remote)
{
    const QString path = QString::fromUtf8(remote);
    switch (client) {
    case SftpClient::OpenSsh:
        return runSftp(QStringLiteral("put %1 %2").arg(quoted(local), quoted(path)));
    case SftpClient::Curl:
        return runCurl({QStringLiteral("-T"), local}, remote);
    case SftpClient::Lftp:
        return runLftp(QStringLiteral("put %1 -o %2").arg(quoted(local), quoted(path)));
    }
    return std::nullopt;
}

std::optional<ClientRun> SftpClients::runSftp(const QString& command)
{
    const QString batch = m_dir.filePath(QStringLiteral("sftp.batch"));
    if (!writePrivateFile(batch, command + QLatin1Char('\n')))
        return std::nullopt;
    // In batch mode sftp stops at the first failed command with an error status, so a failed get
    // or put shows in its exit code. BatchMode and strict checking turn any question into a
    // failure, as nobody is there to answer it.
    return runClient(programOf(SftpClient::OpenSsh),
                     {QStringLiteral("-q"), QStringLiteral("-b"), batch, QStringLiteral("-i"), m_key,
                      QStringLiteral("-o"), QStringLiteral("UserKnownHostsFile=") + m_knownHosts, QStringLiteral("-o"),
                      QStringLiteral("StrictHostKeyChecking=yes"), QStringLiteral("-o"),
                      QStringLiteral("BatchMode=yes"), QStringLiteral("-P"), QString::number(m_server.port()),
                      m_server.user() + QStringLiteral("@127.0.0.1")});
}

std::optional<ClientRun> SftpClients::runCurl(const QStringList& transferArguments, const QByteArray& remote)
{
    // The SHA-256 digest of 32 bytes takes 44 Base64 characters, the last a "=" of padding, so 43
    // are passed.
    const QByteArray hostKeyHash = QCryptographicHash::hash(m_server.hostKeyBlob(), QCryptographicHash::Sha256)
                                       .toBase64(QByteArray::OmitTrailingEquals);
    // The absolute path supplies the slash after the port, and slashes stay unescaped: "/tmp/a b"
    // becomes "/tmp/a%20b".
    const QString url = QStringLiteral("sftp://127.0.0.1:%1").arg(m_server.port())
                        + QString::fromLatin1(remote.toPercentEncoding("/"));
    // The colon with nothing after it gives an empty password, so curl does not prompt for one;
    // the key does the login.
    return runClient(programOf(SftpClient::Curl),
                     QStringList{QStringLiteral("--silent"), QStringLiteral("--show-error"), QStringLiteral("--user"),
                                 m_server.user() + QLatin1Char(':'), QStringLiteral("--key"), m_key,
                                 QStringLiteral("--pubkey"), m_key + QStringLiteral(".pub"),
                                 QStringLiteral("--hostpubsha256"), QString::fromLatin1(hostKeyHash)}
                         + transferArguments + QStringList{url});
}

std::optional<ClientRun> SftpClients::runLftp(const QString& command)
{
    const QString script = m_dir.filePath(QStringLiteral("lftp.script"));
    // lftp speaks SFTP through this ssh command, so the key and host check go in here; -a and -x
    // turn off agent and X11 forwarding.
    const QString ssh = QStringLiteral("ssh -a -x -i %1 -o UserKnownHostsFile=%2 -o StrictHostKeyChecking=yes")
                            .arg(m_key, m_knownHosts);
    // The ssh command holds spaces and is quoted to stay one value. The comma after the user name
    // leaves the password empty, which keeps lftp from asking for it.
    const bool written = writePrivateFile(script, QStringLiteral("set sftp:connect-program %1\n"
                                                                 "set xfer:clobber on\n"
                                                                 "open -u %2 sftp://127.0.0.1:%3\n"
                                                                 "%4\n"
                                                                 "quit\n")
                                                      .arg(quoted(ssh), quoted(m_server.user() + QLatin1Char(',')))
                                                      .arg(m_server.port())
                                                      .arg(command));
    if (!written)
        return std::nullopt;
    return runClient(programOf(SftpClient::Lftp), {QStringLiteral("-f"), script});
}
