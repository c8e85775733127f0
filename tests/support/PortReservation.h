#pragma once

#include "support/Loopback.h"

#include <QtGlobal>

// A free TCP port of the loopback address (127.0.0.1 or ::1), held for a server that this
// process starts.
//
// The socket is bound with SO_REUSEADDR and never listens: the kernel hands the port to no
// other bind(0) or outgoing connection while it is held, yet a server that binds it with
// SO_REUSEADDR (vsftpd does) and listens on it succeeds. Release it once the server listens.
// The constructor throws std::runtime_error when no socket can be bound to that address.
class PortReservation {
public:
    explicit PortReservation(Loopback loopback);
    ~PortReservation();
    PortReservation(const PortReservation&) = delete;
    PortReservation& operator=(const PortReservation&) = delete;

    quint16 port() const { return m_port; }
    void release();

private:
    int m_socket = -1;
    quint16 m_port = 0;
};
