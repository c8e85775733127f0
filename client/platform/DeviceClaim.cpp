/*
 * Lets one process at a time hold a device folder and passes a later start's request to the
 * holder. claim() takes a non-blocking lock on the folder; the winner gets an object that listens
 * on a local socket, the loser connects to that socket and gets nothing. The lock alone decides
 * who holds the device, and the socket only carries the request. Requests arrive through Qt
 * signals, so the holder's thread must run an event loop.
 */
#include "platform/DeviceClaim.h"

#include "platform/Device.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

// How long a later start waits to hand its request to the running client.
constexpr int RequestWaitMs = 1000;

// The name the running client listens on: one per user and device folder.
QString serverName(const Device& device)
{
    // Holder and later start each derive the name from root(), so both must compute it alike. The
    // hash cut to 24 hex digits keeps it short whatever the folder's length.
    const QByteArray folder = QFile::encodeName(device.root());
    const QByteArray hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(24);
    return QStringLiteral("tidewinder-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

void askForTheWindow(const QString& name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (socket.waitForConnected(RequestWaitMs)) {
        socket.write("raise\n");
        socket.waitForBytesWritten(RequestWaitMs);
        socket.disconnectFromServer();
    }
}

} // namespace

std::optional<DeviceClaim> DeviceClaim::claim(const Device& device)
{
    // The lock lasts as long as this descriptor is open; O_CLOEXEC keeps programs started by the
    // client from inheriting it and holding the device after the client ends.
    const int fd = ::open(QFile::encodeName(device.root()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        askForTheWindow(serverName(device));
        return std::nullopt;
    }
    return DeviceClaim(fd, serverName(device));
}

DeviceClaim::DeviceClaim(int lockFd, QString name)
    : m_lockFd(lockFd)
    , m_serverName(std::move(name))
    , m_server(std::make_unique<QLocalServer>())
    , m_raise(std::make_shared<std::function<void()>>())
{
    // Only the holder of the lock listens, so a name left over by a client that ended
    // abnormally can be taken over.
    QLocalServer::removeServer(m_serverName);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(m_serverName);
    QLocalServer* server = m_server.get();
    // The connection itself is the request; the bytes sent are not read. The lambda captures the
    // server and the shared callback, not this, so it stays valid when the claim is moved, and it
    // sees a callback set later by onRaiseRequest().
    QObject::connect(server, &QLocalServer::newConnection, server, [server, raise = m_raise] {
        while (QLocalSocket* caller = server->nextPendingConnection()) {
            QObject::connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
            if (*raise)
                (*raise)();
        }
    });
}

DeviceClaim::DeviceClaim(DeviceClaim&& other) noexcept
    : m_lockFd(std::exchange(other.m_lockFd, -1))
    , m_serverName(std::move(other.m_serverName))
    , m_server(std::move(other.m_server))
    , m_raise(std::move(other.m_raise))
{
}

DeviceClaim& DeviceClaim::operator=(DeviceClaim&& other) noexcept
{
    if (this != &other) {
        release();
        m_lockFd = std::exchange(other.m_lockFd, -1);
        m_serverName = std::move(other.m_serverName);
        m_server = std::move(other.m_server);
        m_raise = std::move(other.m_raise);
    }
    return *this;
}

DeviceClaim::~DeviceClaim()
{
    release();
}

void DeviceClaim::onRaiseRequest(std::function<void()> raise)
{
    *m_raise = std::move(raise);
}

void DeviceClaim::release()
{
    // The server goes before the lock. In the other order a new holder could already be listening
    // under the name when this server closes and removes it.
    m_server.reset();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
}

} // namespace platform
