#include "support/FtpGreeting.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int GreetingLimitSeconds = 5;
constexpr qsizetype GreetingBytes = 512;
constexpr int GreetingPauseMs = 50;

class Socket {
public:
    explicit Socket(int family)
        : m_fd(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
    }
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd;
};

// The first line the server sends (or what came of it before a close or the time-out).
QByteArray firstLine(int fd)
{
    const QDeadlineTimer deadline{std::chrono::seconds(GreetingLimitSeconds)};
    QByteArray line;
    char byte = 0;
    while (line.size() < GreetingBytes && !deadline.hasExpired() && ::recv(fd, &byte, 1, 0) == 1) {
        line.append(byte);
        if (byte == '\n')
            break;
    }
    return line;
}

// Connects `socket` to the port within the greeting's limit.
bool connectWithin(const Socket& socket, LoopbackEndpoint& address)
{
    // The send time-out bounds the connect as well: a server that takes no connection does not
    // hold the caller for the system's two minutes of retries.
    const timeval limit{GreetingLimitSeconds, 0};
    return socket.fd() >= 0 && ::setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) == 0
           && ::setsockopt(socket.fd(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0
           && ::connect(socket.fd(), address.get(), address.size()) == 0;
}

} // namespace

bool takesConnections(Loopback loopback, quint16 port)
{
    LoopbackEndpoint address(loopback, port);
    const Socket socket(address.family());
    return connectWithin(socket, address);
}

bool ftpGreets(Loopback loopback, quint16 port)
{
    return serverGreets(loopback, port, "220", "QUIT\r\n");
}

bool serverGreets(Loopback loopback, quint16 port, const QByteArray& greeting, const QByteArray& farewell)
{
    LoopbackEndpoint address(loopback, port);
    const Socket socket(address.family());
    if (!connectWithin(socket, address) || !firstLine(socket.fd()).startsWith(greeting))
        return false;
    if (!farewell.isEmpty())
        ::send(socket.fd(), farewell.constData(), static_cast<std::size_t>(farewell.size()), MSG_NOSIGNAL);
    return true;
}

std::optional<QString> waitUntilGreeted(ChildProcess& server, QDeadlineTimer deadline,
                                        const std::function<bool()>& greets)
{
    while (!greets()) {
        if (!server.running())
            return QStringLiteral("the server ended before it greeted a connection");
        if (deadline.hasExpired())
            return QStringLiteral("the server greeted no connection");
        server.waitForExit(QDeadlineTimer(GreetingPauseMs)); // a pause that notices when the server ends
    }
    return std::nullopt;
}
