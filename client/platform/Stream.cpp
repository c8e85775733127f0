/*
 * Sends and receives over a socket, in plain form until startTls() installs a session and through
 * that session afterwards. The socket is held by reference, so it has to outlive the stream.
 */
#include "platform/Stream.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

Stream::Stream(Socket& socket)
    : m_socket(socket)
{
}

TlsSession::Result Stream::startTls(const QByteArray& serverName, const QByteArray& resumption,
                                    std::chrono::milliseconds timeout, const std::function<bool()>& cancelled)
{
    std::unique_ptr<TlsSession> session = TlsSession::create(m_socket, serverName);
    if (!session)
        return TlsSession::Result::Failed;
    session->resumeFrom(resumption);
    const TlsSession::Result result = session->handshake(timeout, cancelled);
    // The session is kept even when the handshake failed, so later calls do not fall back to plain
    // text.
    m_tls = std::move(session);
    return result;
}

long Stream::send(const char* data, std::size_t size, std::chrono::milliseconds timeout)
{
    // The plain path is one socket send: the timeout argument plays no part, and the count may be
    // less than size. The TLS path below returns either the full size or -1, even if part was
    // already sent.
    if (!m_tls)
        return m_socket.send(data, size);
    const auto deadline = Clock::now() + timeout;
    std::size_t done = 0;
    while (done < size) {
        const long sent = m_tls->send(data + done, size - done);
        if (sent < 0 && sent != NotYet)
            return -1;
        if (sent > 0) {
            done += static_cast<std::size_t>(sent);
            continue;
        }
        // Rounded up, so that 0.4 ms left still waits 1 ms instead of counting as expired. The
        // deadline covers the whole send, not each wait.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || m_socket.waitWritable(left) != Socket::Readiness::Ready)
            return -1;
    }
    return static_cast<long>(done);
}

long Stream::sendAvailable(const char* data, std::size_t size)
{
    if (!m_tls)
        return m_socket.sendAvailable(data, size);
    const long sent = m_tls->send(data, size);
    return sent == NotYet ? 0 : sent;
}

long Stream::receive(char* data, std::size_t size)
{
    return m_tls ? m_tls->receive(data, size) : m_socket.receive(data, size);
}

bool Stream::hasBuffered() const
{
    return m_tls && m_tls->hasBuffered();
}

Socket::Readiness Stream::waitReadable(std::chrono::milliseconds timeout) const
{
    // Bytes the session has already taken from the socket are invisible to poll, which could wait
    // out the full timeout although data is at hand.
    return hasBuffered() ? Socket::Readiness::Ready : m_socket.waitReadable(timeout);
}

bool Stream::finishSending(std::chrono::milliseconds timeout, const std::function<bool()>& cancelled)
{
    return !m_tls || m_tls->closeWrite(timeout, cancelled) == TlsSession::Result::Done;
}

} // namespace platform
