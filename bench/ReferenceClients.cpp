/*
 * Measures one download or upload by curl or lftp from the server on loopback, each in a child
 * process of its own, as elapsed milliseconds and CPU seconds. A request becomes either curl
 * arguments or an lftp script, and both ways end in `run`, which starts the program and takes the
 * figures. The login travels in files under `m_dir`: curl's is written once by the constructor,
 * lftp's anew for each transfer. A transfer without usable figures gives an empty optional.
 */
#include "ReferenceClients.h"

#include "CpuTime.h"

#include "support/FtpServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

constexpr int ClientLimitMs = 300000;

QString programOf(ReferenceClient client)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(toString(client)));
}

// A text in double quotes for a curl configuration or an lftp script line.
QString quoted(QString text)
{
    // Backslashes go first: done second, the step would also double those just put before the
    // quotes, and a"b would come out as a\\"b instead of a\"b.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

bool writePrivateFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Narrowed to the owner before the text is written, because the text holds the login.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.write(text.toUtf8()) >= 0;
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
    // Read through --config, the login stays out of curl's argument list, which other processes
    // can see.
    writePrivateFile(m_curlConfig,
                     QStringLiteral("user = %1\n").arg(quoted(server.user() + ':' + server.password())));
}

std::optional<QString> ReferenceClients::unavailableReason(ReferenceClient client)
{
    if (programOf(client).isEmpty())
        return QStringLiteral("%1 is not installed (scripts/prepare installs it)").arg(toString(client));
    return std::nullopt;
}

std::optional<ReferenceClients::Run> ReferenceClients::download(ReferenceClient client,
                                                                const QString& remote,
                                                                const QString& local)
{
    if (client == ReferenceClient::Curl)
        return runCurl({QStringLiteral("-o"), local}, remote);
    return runLftp(QStringLiteral("get %1 -o %2").arg(quoted(remote), quoted(local)));
}

std::optional<ReferenceClients::Run> ReferenceClients::upload(ReferenceClient client,
                                                              const QString& local,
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
    // The slash is added here, so `remote` comes without one: "dir/a b.bin" ends up as
    // /dir/a%20b.bin in the encoded URL.
    url.setPath(QLatin1Char('/') + remote);
    // Passive mode is curl's default and needs no argument; "-" makes it offer the control
    // connection's own local address for active mode.
    QStringList mode = m_passive ? QStringList{} : QStringList{QStringLiteral("--ftp-port"), QStringLiteral("-")};
    if (m_server.security() == FtpSecurity::ExplicitTls)
        mode += {QStringLiteral("--ssl-reqd"), QStringLiteral("--cacert"), m_server.certificate().certificatePath()};
    return run(programOf(ReferenceClient::Curl),
               QStringList{QStringLiteral("--config"), m_curlConfig, QStringLiteral("--silent"),
                           QStringLiteral("--show-error")}
                   + mode + transferArguments + QStringList{url.toString(QUrl::FullyEncoded)});
}

std::optional<ReferenceClients::Run> ReferenceClients::runLftp(const QString& transferCommand)
{
    const QString script = m_dir.filePath(QStringLiteral("lftp.script"));
    // The first two calls fill %1 and %2; the last passes three texts at once for %3, %4 and %5,
    // so that a file name containing "%4" is not itself replaced. Clobber lets a repeated download
    // overwrite its local file.
    const bool written = writePrivateFile(
        script, QStringLiteral("set ftp:passive-mode %4\n"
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
                                              "set ssl:ca-file %1\n").arg(quoted(m_server.certificate().certificatePath()))
                             : QStringLiteral("set ftp:ssl-allow no\n")));
    if (!written)
        return std::nullopt;
    return run(programOf(ReferenceClient::Lftp), {QStringLiteral("-f"), script});
}

std::optional<ReferenceClients::Run> ReferenceClients::run(const QString& program,
                                                           const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The system adds a child's CPU time to this total once it has been waited for, so the
    // difference across the wait is the client's: 1.20 s before and 1.45 s after give 0.25 s.
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    // False both at the time limit and when the program could not start. The second wait collects
    // the killed client, so its CPU time is not charged to a later run.
    if (!process.waitForFinished(ClientLimitMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    const Run figures{clock.nsecsElapsed() / 1e6, cpuSeconds(RUSAGE_CHILDREN) - cpuBefore};
    // The exit code means something only after a normal exit, so the exit status is looked at
    // first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return figures;
}
