#pragma once

#include "platform/Endpoint.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

// A TCP socket over IPv4 or IPv6 that closes itself. Calls return what the system call returned:
// byte counts, 0 when the peer closed the connection, -1 for an error or a time-out.
class Socket {
public:
    Socket() = default;
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket();

    // A new stream socket of the family; an invalid one when the system refuses.
    static Socket tcp(Endpoint::Family family = Endpoint::Family::IPv4);

    bool valid() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }

    // Sends and receives that never wait (for a TLS session that the caller polls for).
    bool setNonBlocking();
    // Time-outs of single blocking sends and receives.
    bool setTimeouts(std::chrono::milliseconds timeout);
    // Socket buffer sizes (a hint to the system).
    void setBufferSizes(int bytes);
    // The most sent bytes that may wait in the socket for the peer's window before a send
    // takes no more (and the socket stops being writable); what has gone out but is not yet
    // acknowledged does not count, so the data in flight is not limited.
    void setUnsentLimit(int bytes);
    // TCP keep-alive: after `idle` without traffic the system probes the peer every `interval`,
    // and gives the connection up after `probes` unanswered probes. The probes keep routers and
    // firewalls from forgetting a connection that carries nothing for a while.
    bool setKeepAlive(std::chrono::seconds idle, std::chrono::seconds interval, int probes);
    bool connect(const Endpoint& to);
    // Starts a connection without waiting for it: true when it is made or under way. The
    // caller waits until the socket is writable, then asks finishConnect() how it went.
    bool beginConnect(const Endpoint& to);
    bool finishConnect();
    // Binds with address reuse, so a port of a closed data connection can be bound again.
    bool bind(const Endpoint& to);
    bool listen(int backlog);
    // The next connection, with its peer; an invalid socket on failure.
    Socket accept(Endpoint* peer);

    long send(const char* data, std::size_t size);
    // Sends what the socket's buffer takes now, without waiting: 0 when nothing fits.
    long sendAvailable(const char* data, std::size_t size);
    long receive(char* data, std::size_t size);

    enum class Readiness { Ready, TimedOut, Failed };
    // Waits until a receive (or accept) would not block.
    Readiness waitReadable(std::chrono::milliseconds timeout) const;
    Readiness waitWritable(std::chrono::milliseconds timeout) const;

    std::optional<Endpoint> localEndpoint() const;
    std::optional<Endpoint> peerEndpoint() const;

    // Ends both directions at once: a thread blocked in a receive on this socket returns.
    void shutdown();
    void close();

private:
    explicit Socket(int fd)
        : m_fd(fd)
    {
    }

    int m_fd = -1;
};

} // namespace platform
