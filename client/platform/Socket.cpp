/*
 * Wraps one TCP descriptor, where -1 means there is none, and turns Endpoint values into socket
 * addresses and back. A client either calls connect, which waits, or beginConnect, then
 * waitWritable, then finishConnect; a server calls bind, listen and accept. Transfers return the
 * system's byte count or a negative value, and repeat a call that a signal interrupted. Moving a
 * socket hands the descriptor over, so a single object closes it.
 */
#include "platform/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// Returns the length of the structure for the endpoint's family, which the system calls need, not
// the size of the whole storage. Only port and scope are numbers here; the address bytes are
// copied in the order they have.
socklen_t toSockaddr(const Endpoint& endpoint, sockaddr_storage& storage)
{
    // Clears the fields that are not set below, such as the IPv6 flow information.
    storage = {};
    if (endpoint.isIPv6()) {
        auto& address = reinterpret_cast<sockaddr_in6&>(storage);
        address.sin6_family = AF_INET6;
        address.sin6_port = htons(endpoint.port());
        std::memcpy(address.sin6_addr.s6_addr, endpoint.bytes().data(), 16);
        address.sin6_scope_id = endpoint.scope();
        return sizeof address;
    }
    auto& address = reinterpret_cast<sockaddr_in&>(storage);
    address.sin_family = AF_INET;
    address.sin_port = htons(endpoint.port());
    std::memcpy(&address.sin_addr, endpoint.bytes().data(), 4);
    return sizeof address;
}

// Gives nothing for a family other than IPv4 or IPv6.
std::optional<Endpoint> fromSockaddr(const sockaddr_storage& storage)
{
    if (storage.ss_family == AF_INET6) {
        const auto& address = reinterpret_cast<const sockaddr_in6&>(storage);
        return Endpoint(Endpoint::Family::IPv6, address.sin6_addr.s6_addr, ntohs(address.sin6_port),
                        address.sin6_scope_id);
    }
    if (storage.ss_family == AF_INET) {
        const auto& address = reinterpret_cast<const sockaddr_in&>(storage);
        return Endpoint(Endpoint::Family::IPv4, reinterpret_cast<const std::uint8_t*>(&address.sin_addr),
                        ntohs(address.sin_port));
    }
    return std::nullopt;
}

// Ready also covers an error or a hang-up, which poll reports unasked; the next call on the socket
// tells which it was. A negative timeout waits without limit.
Socket::Readiness waitFor(int fd, short events, std::chrono::milliseconds timeout)
{
    pollfd entry{fd, events, 0};
    int result;
    do {
        result = ::poll(&entry, 1, static_cast<int>(timeout.count()));
    } while (result < 0 && errno == EINTR);
    if (result < 0)
        return Socket::Readiness::Failed;
    return result == 0 ? Socket::Readiness::TimedOut : Socket::Readiness::Ready;
}

// Command lines go out at once instead of waiting to be joined with the next.
void setNoDelay(int fd)
{
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

} // namespace

Socket::Socket(Socket&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{
}

Socket& Socket::operator=(Socket&& other) noexcept
{
    // Without this check, moving a socket onto itself would close its own descriptor.
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

Socket::~Socket()
{
    close();
}

Socket Socket::tcp(Endpoint::Family family)
{
    return Socket(
        ::socket(family == Endpoint::Family::IPv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP));
}

bool Socket::setNonBlocking()
{
    const int flags = fcntl(m_fd, F_GETFL);
    return flags >= 0 && fcntl(m_fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Splits the time into whole seconds and microseconds: 2500 ms becomes 2 s and 500000 µs. Zero
// turns the timeouts off, so calls may block without limit.
bool Socket::setTimeouts(std::chrono::milliseconds timeout)
{
    timeval value{};
    value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    return setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value) == 0
           && setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value) == 0;
}

void Socket::setBufferSizes(int bytes)
{
    setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    setsockopt(m_fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
}

// While at least this many bytes are queued but not yet sent, poll does not report the socket as
// writable, which keeps the backlog in the kernel short.
void Socket::setUnsentLimit(int bytes)
{
    setsockopt(m_fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &bytes, sizeof bytes);
}

// A silent peer is given up after the idle time plus one interval for each probe: 60 s idle, 10 s
// interval and 5 probes make about 110 s.
bool Socket::setKeepAlive(std::chrono::seconds idle, std::chrono::seconds interval, int probes)
{
    const int on = 1;
    const int idleSeconds = static_cast<int>(idle.count());
    const int intervalSeconds = static_cast<int>(interval.count());
    return setsockopt(m_fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) == 0
           && setsockopt(m_fd, IPPROTO_TCP, TCP_KEEPIDLE, &idleSeconds, sizeof idleSeconds) == 0
           && setsockopt(m_fd, IPPROTO_TCP, TCP_KEEPINTVL, &intervalSeconds, sizeof intervalSeconds) == 0
           && setsockopt(m_fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes) == 0;
}

bool Socket::connect(const Endpoint& to)
{
    sockaddr_storage address;
    const socklen_t length = toSockaddr(to, address);
    int result;
    do {
        result = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), length);
    } while (result < 0 && errno == EINTR);
    if (result == 0)
        setNoDelay(m_fd);
    return result == 0;
}

bool Socket::beginConnect(const Endpoint& to)
{
    const int flags = fcntl(m_fd, F_GETFL);
    if (flags < 0 || fcntl(m_fd, F_SETFL, flags | O_NONBLOCK) < 0)
        return false;
    sockaddr_storage address;
    const socklen_t length = toSockaddr(to, address);
    const int result = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), length);
    // EINPROGRESS is the normal answer of a non-blocking connect. After EINTR the attempt also
    // goes on in the background, so both count as started and finishConnect gives the outcome.
    return result == 0 || errno == EINPROGRESS || errno == EINTR;
}

bool Socket::finishConnect()
{
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR is also 0 while the attempt is still running, so having a peer address is what
    // proves the connection.
    if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0 || !peerEndpoint())
        return false;
    const int flags = fcntl(m_fd, F_GETFL);
    // Back to blocking mode, so that later send and receive calls wait again.
    if (flags < 0 || fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK) < 0)
        return false;
    setNoDelay(m_fd);
    return true;
}

bool Socket::bind(const Endpoint& to)
{
    const int on = 1;
    // Must be set before bind: it lets a restarted server take its port while old connections
    // still linger in TIME_WAIT.
    setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_storage address;
    const socklen_t length = toSockaddr(to, address);
    return ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
}

bool Socket::listen(int backlog)
{
    return ::listen(m_fd, backlog) == 0;
}

Socket Socket::accept(Endpoint* peer)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    int fd;
    do {
        fd = ::accept4(m_fd, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    // A failed accept leaves the caller's peer as it was; an address of another family becomes a
    // default Endpoint.
    if (fd >= 0 && peer)
        *peer = fromSockaddr(address).value_or(Endpoint{});
    return Socket(fd);
}

// May send fewer bytes than asked. With MSG_NOSIGNAL a closed connection gives an error instead of
// a SIGPIPE that would end the process.
long Socket::send(const char* data, std::size_t size)
{
    ssize_t result;
    do {
        result = ::send(m_fd, data, size, MSG_NOSIGNAL);
    } while (result < 0 && errno == EINTR);
    return static_cast<long>(result);
}

// MSG_DONTWAIT makes just this call non-blocking, whatever the socket's mode. A full send buffer
// gives 0, so a negative result means a real error.
long Socket::sendAvailable(const char* data, std::size_t size)
{
    ssize_t result;
    do {
        result = ::send(m_fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (result < 0 && errno == EINTR);
    if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return 0;
    return static_cast<long>(result);
}

// For a non-zero size, 0 means the peer has finished sending. A receive timeout gives a negative
// result, like an error.
long Socket::receive(char* data, std::size_t size)
{
    ssize_t result;
    do {
        result = ::recv(m_fd, data, size, 0);
    } while (result < 0 && errno == EINTR);
    return static_cast<long>(result);
}

Socket::Readiness Socket::waitReadable(std::chrono::milliseconds timeout) const
{
    return waitFor(m_fd, POLLIN, timeout);
}

Socket::Readiness Socket::waitWritable(std::chrono::milliseconds timeout) const
{
    return waitFor(m_fd, POLLOUT, timeout);
}

std::optional<Endpoint> Socket::localEndpoint() const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return std::nullopt;
    return fromSockaddr(address);
}

std::optional<Endpoint> Socket::peerEndpoint() const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return std::nullopt;
    return fromSockaddr(address);
}

// Ends both directions but keeps the descriptor, so a thread blocked in receive wakes up while the
// number cannot yet be reused for another file.
void Socket::shutdown()
{
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
}

void Socket::close()
{
    // The member becomes -1 before the system call, so a second close, or the destructor after it,
    // does nothing.
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}

} // namespace platform
