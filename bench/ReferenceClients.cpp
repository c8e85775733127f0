/*
 * Turns one transfer into a command line for curl or lftp and returns what runClient makes of it.
 * The constructor writes the login into a curl config file once, and every curl run reads it; lftp
 * instead gets a script written for each transfer, holding settings, login, the one command and a
 * quit. The mode and TLS choices are translated here into each client's own options, so a change
 * to one client's conditions needs its counterpart in the other.
 */
#include "ReferenceClients.h"

#include "ClientRun.h"

#include "support/FtpServer.h"

#include <QStandardPaths>
#include <QUrl>

namespace {

// The printed name doubles as the executable's name, looked up in PATH. The result is empty when
// nothing is found, which unavailableReason relies on.
QString programOf(ReferenceClient client)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(toString(client)));
}

} // namespace

const char* toString(ReferenceClient client)
{
    return client == ReferenceClient::Curl ? "curl" : "lftp";
}

ReferenceClients::ReferenceClients(const FtpServer& server, bool passive)
    : m_server(server)
    , m_passive(passive)
    , m_curlConfig(m_dir.filePath(QStringLiteral("curl.conf")))
{
    // curl splits this value at the first colon, so a password may hold colons but a user name may
    // not.
    writePrivateFile(m_curlConfig, QStringLiteral("user = %1\n").arg(quoted(server.user() + ':' + server.password())));
}

std::optional<QString> ReferenceClients::unavailableReason(ReferenceClient client)
{
    if (programOf(client).isEmpty())
        return QStringLiteral("%1 is not installed (scripts/prepare installs it)").arg(toString(client));
    return std::nullopt;
}

std::optional<ReferenceClients::Run> ReferenceClients::download(ReferenceClient client, const QString& remote,
                                                                const QString& local)
{
    if (client == ReferenceClient::Curl)
        return runCurl({QStringLiteral("-o"), local}, remote);
    return runLftp(QStringLiteral("get %1 -o %2").arg(quoted(remote), quoted(local)));
}

std::optional<ReferenceClients::Run> ReferenceClients::upload(ReferenceClient client, const QString& local,
                                                              const QString& remote)
{
    if (client == ReferenceClient::Curl)
        return runCurl({QStringLiteral("-T"), local}, remote);
    return runLftp(QStringLiteral("put %1 -o %2").arg(quoted(local), quoted(remote)));
}

std::optional<ReferenceClients::Run> ReferenceClients::runCurl(const QStringList& transferArguments,
                                                               const QString& remote)
{
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_server.port());
    // QUrl escapes the name when the URL is written out: "a b.bin" becomes "/a%20b.bin".
    url.setPath(QLatin1Char('/') + remote);
    // Passive is curl's default and needs no option; "-" makes curl offer the address its control
    // connection already uses.
    QStringList mode = m_passive ? QStringList{} : QStringList{QStringLiteral("--ftp-port"), QStringLiteral("-")};
    // With --ssl-reqd curl fails if TLS cannot be had, rather than going on in the clear.
    if (m_server.security() == FtpSecurity::ExplicitTls)
        mode += {QStringLiteral("--ssl-reqd"), QStringLiteral("--cacert"), m_server.certificate().certificatePath()};
    return runClient(programOf(ReferenceClient::Curl),
                     QStringList{QStringLiteral("--config"), m_curlConfig, QStringLiteral("--silent"),
                                 QStringLiteral("--show-error")}
                         + mode + transferArguments + QStringList{url.toString(QUrl::FullyEncoded)});
}

std::optional<ReferenceClients::Run> ReferenceClients::runLftp(const QString& transferCommand)
{
    const QString script = m_dir.filePath(QStringLiteral("lftp.script"));
    // Placeholders are filled by number, not position: login %1, port %2, then command, mode and
    // TLS lines as %3, %4 and %5. The settings precede the open so that its connection obeys them,
    // and clobber lets a get overwrite an earlier run's copy.
    const bool written
        = writePrivateFile(script, QStringLiteral("set ftp:passive-mode %4\n"
                                                  "%5"
                                                  "set xfer:clobber on\n"
                                                  "open -u %1 ftp://127.0.0.1:%2\n"
                                                  "%3\n"
                                                  "quit\n")
                                       .arg(quoted(m_server.user() + ',' + m_server.password()))
                                       .arg(m_server.port())
                                       .arg(transferCommand, m_passive ? QStringLiteral("on") : QStringLiteral("off"),
                                            m_server.security() == FtpSecurity::ExplicitTls
                                                ? QStringLiteral("set ftp:ssl-force yes\nset ftp:ssl-protect-data yes\n"
                                                                 "set ssl:ca-file %1\n")
                                                      .arg(quoted(m_server.certificate().certificatePath()))
                                                : QStringLiteral("set ftp:ssl-allow no\n")));
    if (!written)
        return std::nullopt;
    return runClient(programOf(ReferenceClient::Lftp), {QStringLiteral("-f"), script});
}
