#pragma once

#include <QtGlobal>
#include <netinet/in.h>
#include <sys/socket.h>

// The loopback address a test server listens on: 127.0.0.1, or ::1 for IPv6.
enum class Loopback { Ipv4, Ipv6 };

// "127.0.0.1" or "::1".
const char* loopbackAddress(Loopback loopback);

// A socket address on the loopback address, for socket(), bind(), connect() and getsockname().
class LoopbackEndpoint {
public:
    LoopbackEndpoint(Loopback loopback, quint16 port);

    int family() const { return m_address.ss_family; }
    sockaddr* get() { return reinterpret_cast<sockaddr*>(&m_address); }
    socklen_t* length() { return &m_length; }
    socklen_t size() const { return m_length; }
    quint16 port() const;

private:
    sockaddr_storage m_address{};
    socklen_t m_length = 0;
};
