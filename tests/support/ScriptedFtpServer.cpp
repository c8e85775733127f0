/*
 * Runs the scripted server as a child process and learns what it did from files. The constructor
 * writes the script into a temporary folder, starts Python with the paths of the script and of a
 * record folder, and waits for the port. From then on the two sides share only the record folder:
 * the query methods read its files anew at each call, so they can be used while a session is
 * running. A failed start goes through fail(), which throws with the server's log.
 */
#include "support/ScriptedFtpServer.h"

#include "support/DebianPython.h"
#include "support/FileContents.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <stdexcept>

namespace {

// A bound for a machine whose cores are shared by tests running in parallel.
constexpr int StartLimitMs = 30000;

} // namespace

ScriptedFtpServer::ScriptedFtpServer(const QJsonObject& script)
    : m_dir(QDir::tempPath() + QStringLiteral("/tidewinder-scripted-ftp-XXXXXX"))
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder for the scripted FTP server");
    const QString scriptPath = m_dir.filePath(QStringLiteral("script.json"));
    const QString record = m_dir.filePath(QStringLiteral("record"));
    QFile file(scriptPath);
    // The script is flushed to disk and the record folder exists before the process starts, since
    // both are handed over only as paths.
    if (!QDir().mkpath(record) || !file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(script).toJson()) < 0
        || !file.flush())
        fail(QStringLiteral("cannot write ") + scriptPath);
    file.close();

    const QString python = debianPython();
    if (python.isEmpty())
        fail(QStringLiteral("python3 is not installed"));
    if (!m_process.start(python, {QStringLiteral(TW_SCRIPTED_FTP_SERVER), scriptPath, record},
                         m_dir.filePath(QStringLiteral("server.log")), ChildProcess::Output::Piped))
        fail(QStringLiteral("cannot start ") + python);
    // The port is said once the server listens.
    m_port = m_process.readPort(QDeadlineTimer(StartLimitMs));
    if (m_port == 0)
        fail(QStringLiteral("the server said no port it listens on"));
}

QByteArray ScriptedFtpServer::patternBytes(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Byte 0 is 3, byte 36 is 255 and byte 37 is 262 & 255 = 6. As 7 is odd, the pattern takes on
    // all 256 values before it repeats.
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) & 255);
    return bytes;
}

QJsonObject ScriptedFtpServer::tls(const TestCertificate& certificate)
{
    return {{"certificate", certificate.certificatePath()}, {"key", certificate.keyPath()}};
}

QList<QByteArray> ScriptedFtpServer::commands() const
{
    return recordedLines(QStringLiteral("commands"));
}

bool ScriptedFtpServer::waitForCommand(const QByteArray& prefix, int timeoutMs) const
{
    return QTest::qWaitFor(
        [&] {
            // The record is read again on each check, so a command that arrived before the call
            // counts as well.
            const QList<QByteArray> lines = commands();
            return std::any_of(lines.begin(), lines.end(),
                               [&](const QByteArray& line) { return line.startsWith(prefix); });
        },
        timeoutMs);
}

QByteArray ScriptedFtpServer::uploaded(const QByteArray& remoteName) const
{
    // The name is stored in hex because it may hold '/' or bytes that do not suit a file name:
    // "/a" becomes "2f61", a single file directly in the uploads folder.
    return fileContents(m_dir.filePath(QStringLiteral("record/uploads/") + QString::fromLatin1(remoteName.toHex())));
}

int ScriptedFtpServer::connections() const
{
    return static_cast<int>(recordedLines(QStringLiteral("connections")).size());
}

int ScriptedFtpServer::dataConnections() const
{
    return static_cast<int>(recordedLines(QStringLiteral("dataConnections")).size());
}

QList<bool> ScriptedFtpServer::dataSessionsResumed() const
{
    QList<bool> resumed;
    // There is one line per data connection in TLS; every text other than "resumed" counts as a
    // session of its own.
    for (const QByteArray& line : recordedLines(QStringLiteral("dataTls")))
        resumed.append(line == "resumed");
    return resumed;
}

QList<QByteArray> ScriptedFtpServer::serverNames() const
{
    return recordedLines(QStringLiteral("serverNames"));
}

QList<QByteArray> ScriptedFtpServer::recordedLines(const QString& name) const
{
    // Each record ends with LF; a line still being written has none yet and is left out.
    QList<QByteArray> lines = fileContents(m_dir.filePath(QStringLiteral("record/") + name)).split('\n');
    // split() returns at least one element, even for empty contents, so there is always a last one
    // to remove. "a\nb" gives only "a", and "a\n" gives "a" too.
    lines.removeLast();
    return lines;
}

void ScriptedFtpServer::fail(const QString& what)
{
    // The process is ended and waited for before its log is read, so that the log holds all it had
    // to say. The log goes into the exception because the temporary folder is removed when the
    // constructor is left.
    m_process.signal(SIGKILL);
    m_process.waitForExit(QDeadlineTimer(StartLimitMs));
    const QByteArray output = fileContents(m_dir.filePath(QStringLiteral("server.log")));
    throw std::runtime_error(
        QStringLiteral("scripted FTP server: %1\n%2").arg(what, QString::fromUtf8(output)).toStdString());
}
