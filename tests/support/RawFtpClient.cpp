/*
 * Plays the client's side of FTP on blocking IPv4 sockets, so that a test sees exact reply bytes
 * and the address a data connection comes from. transfer() drives the rest: it prepares the data
 * connection through ControlConnection::command(), sends the transfer command, moves the bytes
 * through a Socket and then reads the final reply. Replies are cut from the control stream by
 * line(), which keeps bytes that came too early for the next call, so each reply must be read in
 * turn.
 */
#include "support/RawFtpClient.h"

#include <QList>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace rawftp {

namespace {

constexpr int SocketLimitSeconds = 10;
constexpr int BufferBytes = 4096;

sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

Socket connectedTo(quint16 port)
{
    Socket socket;
    const sockaddr_in address = loopback(port);
    // A failed expectation is recorded but does not leave the function, so the caller still gets a
    // Socket and its later reads come back empty.
    EXPECT_EQ(::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return socket;
}

// A socket listening on a free port of 127.0.0.1; the port in `port`.
Socket listening(quint16& port)
{
    Socket listener;
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    EXPECT_EQ(::bind(listener.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener.fd(), 1), 0);
    // Port 0 in the bind() lets the kernel choose a free port; only getsockname() tells which one
    // it was.
    EXPECT_EQ(::getsockname(listener.fd(), reinterpret_cast<sockaddr*>(&address), &length), 0);
    port = ntohs(address.sin_port);
    return listener;
}

// The port of a reply "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)."; 0 when it has none.
quint16 passivePort(const QByteArray& reply)
{
    const qsizetype open = reply.indexOf('('), close = reply.indexOf(')');
    const QList<QByteArray> numbers = reply.mid(open + 1, close - open - 1).split(',');
    return open >= 0 && numbers.size() == 6 ? static_cast<quint16>(numbers[4].toInt() * 256 + numbers[5].toInt()) : 0;
}

QByteArray peerAddress(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    char text[INET_ADDRSTRLEN] = {};
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0
        || !::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text))
        return {};
    return text;
}

} // namespace

Socket::Socket(int fd)
    : m_fd(fd)
{
    const timeval limit{SocketLimitSeconds, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
}

Socket::Socket()
    : Socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
}

Socket::~Socket()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// The source is left with -1, which its destructor skips; otherwise the descriptor would be closed
// twice.
Socket::Socket(Socket&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{
}

void Socket::sendAll(const QByteArray& bytes)
{
    for (qsizetype sent = 0; sent < bytes.size();) {
        // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a connection
        // closed by the peer an error return here instead of a SIGPIPE that would end the test
        // process.
        const ssize_t now = ::send(m_fd, bytes.constData() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (now <= 0)
            return;
        sent += now;
    }
}

QByteArray Socket::readToEnd()
{
    QByteArray bytes;
    char buffer[BufferBytes];
    for (ssize_t now; (now = ::recv(m_fd, buffer, sizeof buffer, 0)) > 0;)
        bytes.append(buffer, now);
    return bytes;
}

ControlConnection::ControlConnection(quint16 port)
    : m_socket(connectedTo(port))
{
}

int ControlConnection::reply()
{
    m_lastReply = line();
    if (m_lastReply.size() >= 4 && m_lastReply[3] == '-') {
        // After "220-Welcome" lines are dropped until one starts with "220 ". An empty line()
        // stops the loop too, so a reply that never finishes cannot hold the test forever.
        const QByteArray closing = m_lastReply.left(3) + ' ';
        for (QByteArray next = line(); !next.isEmpty() && !next.startsWith(closing); next = line()) {
        }
    }
    return m_lastReply.left(3).toInt();
}

int ControlConnection::command(const QByteArray& line)
{
    m_socket.sendAll(line + "\r\n");
    return reply();
}

bool ControlConnection::closedByServer()
{
    // Bytes that came without an LF stay in m_pending, so a line cut off in the middle gives
    // false.
    return line().isEmpty() && m_pending.isEmpty();
}

QByteArray ControlConnection::line()
{
    char buffer[BufferBytes];
    qsizetype end;
    // One recv() may bring several lines or a part of one: after "a\nb\n" the first call returns
    // "a\n", and the next finds "b\n" in m_pending without reading.
    while ((end = m_pending.indexOf('\n')) < 0) {
        const ssize_t now = ::recv(m_socket.fd(), buffer, sizeof buffer, 0);
        if (now <= 0)
            return {};
        m_pending.append(buffer, now);
    }
    const QByteArray line = m_pending.left(end + 1);
    m_pending.remove(0, end + 1);
    return line;
}

Transfer transfer(ControlConnection& control, DataMode mode, const QByteArray& command, const QByteArray& upload)
{
    std::optional<Socket> listener, data;
    // The data side is prepared before the command, because the server needs an address to connect
    // to, or a listener of its own, by the time it carries the command out.
    if (mode == DataMode::Active) {
        quint16 port = 0;
        listener.emplace(listening(port));
        EXPECT_EQ(
            control.command("PORT 127,0,0,1," + QByteArray::number(port / 256) + ',' + QByteArray::number(port % 256)),
            200);
    } else {
        EXPECT_EQ(control.command("PASV"), 227);
        data.emplace(connectedTo(passivePort(control.lastReply())));
    }

    Transfer transfer;
    transfer.preliminary = control.command(command);
    // A refused command gets no data connection and no second reply; waiting for either would run
    // into the time-out. `final` stays 0.
    if (transfer.preliminary != 150 && transfer.preliminary != 125)
        return transfer;
    if (listener)
        data.emplace(::accept4(listener->fd(), nullptr, nullptr, SOCK_CLOEXEC));
    transfer.peerAddress = peerAddress(data->fd());
    if (upload.isEmpty())
        transfer.received = data->readToEnd();
    else
        data->sendAll(upload);
    // Closing comes before reading the final reply: for an upload the close is what marks the end
    // of the data, and the server answers only after it.
    data.reset();
    transfer.final = control.reply();
    return transfer;
}

} // namespace rawftp
