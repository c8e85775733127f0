/*
 * Runs a Python relay as a child process and answers questions about the traffic from the files it
 * writes. The constructor sets up a temporary folder, starts the script with the target port and a
 * record folder, and waits for the port it reports. Each query reads those files afresh, so an
 * answer can grow while a connection is still open.
 */
#include "support/WireTap.h"

#include "support/DebianPython.h"
#include "support/FileContents.h"

#include <QDeadlineTimer>
#include <QDir>
#include <stdexcept>

namespace {

// A bound for a machine whose cores are shared by tests running in parallel.
constexpr int StartLimitMs = 30000;

} // namespace

WireTap::WireTap(quint16 targetPort)
    : m_dir(QDir::tempPath() + QStringLiteral("/tidewinder-wire-tap-XXXXXX"))
{
    const QString record = m_dir.filePath(QStringLiteral("record"));
    const QString python = debianPython();
    const QString log = m_dir.filePath(QStringLiteral("tap.log"));
    if (!m_dir.isValid() || !QDir().mkpath(record))
        throw std::runtime_error("cannot create a temporary folder for the wire tap");
    if (python.isEmpty()
        || !m_process.start(python, {QStringLiteral(TW_WIRE_TAP), QString::number(targetPort), record}, log,
                            ChildProcess::Output::Piped))
        throw std::runtime_error("cannot start the wire tap on python3");
    m_port = m_process.readPort(QDeadlineTimer(StartLimitMs));
    if (m_port == 0)
        throw std::runtime_error("the wire tap said no port it listens on:\n" + fileContents(log).toStdString());
}

int WireTap::connections() const
{
    // The record holds one line for each accepted connection, so counting line feeds gives the
    // number.
    return static_cast<int>(recorded(QStringLiteral("connections")).count('\n'));
}

QByteArray WireTap::clientToServer(int connection) const
{
    return recorded(QString::number(connection) + QStringLiteral(".toServer"));
}

QByteArray WireTap::serverToClient(int connection) const
{
    return recorded(QString::number(connection) + QStringLiteral(".toClient"));
}

QByteArray WireTap::clientToServer() const
{
    QByteArray all;
    // The count is read once, so a connection accepted during the loop is left out of the result.
    for (int connection = 0, count = connections(); connection < count; ++connection)
        all += clientToServer(connection);
    return all;
}

QByteArray WireTap::clientToServerUpToAuth(int connection) const
{
    const QByteArray sent = clientToServer(connection);
    // Goes line by line: for "USER a\r\nAUTH TLS\r\n" it looks at offset 0, then at offset 8, and
    // returns all 18 bytes.
    for (qsizetype start = 0; start < sent.size();) {
        const qsizetype end = sent.indexOf('\n', start);
        // A last line without a line feed reaches to the end of the data, which also ends the
        // loop.
        const qsizetype next = end < 0 ? sent.size() : end + 1;
        if (sent.mid(start, 5).toUpper() == "AUTH ")
            return sent.left(next);
        start = next;
    }
    return sent;
}

QByteArray WireTap::recorded(const QString& name) const
{
    return fileContents(m_dir.filePath(QStringLiteral("record/") + name));
}
