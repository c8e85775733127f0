#pragma once

#include <QByteArray>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

// An IPv4 address and a port, both in host order.
struct Ipv4Endpoint {
    std::uint32_t address = 0;
    std::uint16_t port = 0;

    // The address in dotted form (10.0.0.5) and in the comma form of a PORT line (10,0,0,5).
    QByteArray dotted() const;
    QByteArray commaSeparated() const;
};

// True when `text` begins like four dot-separated decimal numbers (what sscanf("%d.%d.%d.%d")
// accepts): such a text is taken as an address and never looked up by name.
bool scansAsDottedQuad(const QByteArray& text);

// What inet_addr makes of `text` (host order): INADDR_NONE (all ones) when it is no address.
std::uint32_t inetAddress(const QByteArray& text);

// The first IPv4 address of a host name, or nothing when it does not resolve.
std::optional<std::uint32_t> resolveIPv4(const QByteArray& hostName);

// A TCP socket over IPv4 that closes itself. Calls return what the system call returned:
// byte counts, 0 when the peer closed the connection, -1 for an error or a time-out.
class Socket {
public:
    Socket() = default;
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket();

    // A new stream socket; an invalid one when the system refuses.
    static Socket tcp();

    bool valid() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }

    // Time-outs of single blocking sends and receives.
    bool setTimeouts(std::chrono::milliseconds timeout);
    // Socket buffer sizes (a hint to the system).
    void setBufferSizes(int bytes);
    bool connect(const Ipv4Endpoint& to);
    // Starts a connection without waiting for it: true when it is made or under way. The
    // caller waits until the socket is writable, then asks finishConnect() how it went.
    bool beginConnect(const Ipv4Endpoint& to);
    bool finishConnect();
    // Binds with address reuse, so a port of a closed data connection can be bound again.
    bool bind(const Ipv4Endpoint& to);
    bool listen(int backlog);
    // The next connection, with its peer; an invalid socket on failure.
    Socket accept(Ipv4Endpoint* peer);

    long send(const char* data, std::size_t size);
    // Sends what the socket's buffer takes now, without waiting: 0 when nothing fits.
    long sendAvailable(const char* data, std::size_t size);
    long receive(char* data, std::size_t size);
    // True when the peer has closed the connection and nothing is left to read.
    bool peerClosed() const;
    // Bytes that a receive would return at once (FIONREAD); -1 on error.
    long bytesWaiting() const;

    enum class Readiness { Ready, TimedOut, Failed };
    // Waits until a receive (or accept) would not block.
    Readiness waitReadable(std::chrono::milliseconds timeout) const;
    Readiness waitWritable(std::chrono::milliseconds timeout) const;

    std::optional<Ipv4Endpoint> localEndpoint() const;
    std::optional<Ipv4Endpoint> peerEndpoint() const;

    // Ends both directions at once: a thread blocked in a receive on this socket returns.
    void shutdown();
    void close();

private:
    explicit Socket(int fd) : m_fd(fd) {}

    int m_fd = -1;
};

} // namespace platform
