/*
 * Binds a socket to port 0, so that the kernel picks a free port, and asks getsockname() which one
 * it was.
 */
#include "support/PortReservation.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

PortReservation::PortReservation(Loopback loopback)
{
    LoopbackEndpoint address(loopback, 0);
    m_socket = ::socket(address.family(), SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (m_socket < 0 || ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
        || ::bind(m_socket, address.get(), address.size()) != 0
        || ::getsockname(m_socket, address.get(), address.length()) != 0) {
        // Saved first, since close() in release() may change errno. release() is called by hand
        // because a throwing constructor runs no destructor.
        const std::string reason = std::strerror(errno);
        release();
        throw std::runtime_error(std::string("cannot reserve a port of ") + loopbackAddress(loopback) + ": " + reason);
    }
    m_port = address.port();
}

PortReservation::~PortReservation()
{
    release();
}

void PortReservation::release()
{
    if (m_socket >= 0)
        ::close(m_socket);
    // Makes a second call, such as the destructor's, do nothing.
    m_socket = -1;
}
