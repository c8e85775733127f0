/*
 * Fills one sockaddr_storage as an IPv4 or IPv6 loopback address and reads the port back from it
 * in host byte order.
 */
#include "support/Loopback.h"

#include <arpa/inet.h>

const char* loopbackAddress(Loopback loopback)
{
    return loopback == Loopback::Ipv6 ? "::1" : "127.0.0.1";
}

LoopbackEndpoint::LoopbackEndpoint(Loopback loopback, quint16 port)
{
    if (loopback == Loopback::Ipv6) {
        auto* address = reinterpret_cast<sockaddr_in6*>(&m_address);
        address->sin6_family = AF_INET6;
        address->sin6_addr = in6addr_loopback;
        address->sin6_port = htons(port);
        // The size of the address type in use, not of the larger storage.
        m_length = sizeof *address;
    } else {
        auto* address = reinterpret_cast<sockaddr_in*>(&m_address);
        address->sin_family = AF_INET;
        address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address->sin_port = htons(port);
        m_length = sizeof *address;
    }
}

quint16 LoopbackEndpoint::port() const
{
    // Goes by the stored family, so it also holds after getsockname() has overwritten the address.
    return ntohs(m_address.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6*>(&m_address)->sin6_port
                                                 : reinterpret_cast<const sockaddr_in*>(&m_address)->sin_port);
}
