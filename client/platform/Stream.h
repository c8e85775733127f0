#pragma once

#include "platform/Socket.h"
#include "platform/TlsSession.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

// A connected TCP socket whose bytes go in the clear or, once startTls() has succeeded,
// through TLS: its readers and writers see the plaintext alike either way. The socket stays
// its owner's and must outlive the stream.
class Stream {
public:
    // What receive() returns when nothing can be read yet (TLS only: part of a record came).
    static constexpr long NotYet = TlsSession::NotYet;

    explicit Stream(Socket& socket);

    Socket& socket() const { return m_socket; }
    int descriptor() const { return m_socket.descriptor(); }
    // The session once the stream is encrypted; none in the clear.
    TlsSession* tls() const { return m_tls.get(); }

    // The TLS handshake as the client, offering to resume `resumption` when it is not empty.
    // Done: everything from here on is encrypted. Otherwise the stream is of no further use.
    TlsSession::Result startTls(const QByteArray& serverName, const QByteArray& resumption,
                                std::chrono::milliseconds timeout, const std::function<bool()>& cancelled);

    // All of `size` bytes (a command line); the send result, -1 when they did not all go within
    // `timeout` (in the clear the socket's own time-out holds).
    long send(const char* data, std::size_t size, std::chrono::milliseconds timeout);
    // What goes now, without waiting: 0 when nothing fits.
    long sendAvailable(const char* data, std::size_t size);
    // A count, 0 when the peer closed the stream (through TLS: with TLS's own close), -1 on an
    // error, NotYet.
    long receive(char* data, std::size_t size);
    // Plaintext that waits inside the TLS session: it can be read without waiting for the socket.
    bool hasBuffered() const;
    // Waits until a receive would have something (or the peer closed).
    Socket::Readiness waitReadable(std::chrono::milliseconds timeout) const;
    // Tells the peer that this side has sent everything: TLS's close for this side (the socket
    // stays open for reading); nothing in the clear.
    bool finishSending(std::chrono::milliseconds timeout, const std::function<bool()>& cancelled);

private:
    Socket& m_socket;
    std::unique_ptr<TlsSession> m_tls;
};

} // namespace platform
