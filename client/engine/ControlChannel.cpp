/*
 * Carries command lines out and whole replies in over one connection, and posts both to the view's
 * log. Bytes read from the stream go through the reply reader, which may hold back a partial
 * reply, and finished replies queue in m_replies until they are taken. nextReply() combines these
 * steps into a wait with a deadline. open() must come before any sending or reading, since the
 * stream is used without a null check.
 */
#include "engine/ControlChannel.h"

#include "engine/EngineProbe.h"
#include "engine/ViewChannel.h"
#include "platform/Event.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t ReceiveSize = 64 * 1024; // the most one read of the control socket takes

} // namespace

bool FitsInCommandLine(const QByteArray& text)
{
    return !text.contains('\r') && !text.contains('\n');
}

void ControlChannel::open(std::shared_ptr<platform::Socket> socket)
{
    // The stream is built on the socket, so it goes first, while its socket is still held here.
    m_stream.reset();
    m_socket = std::move(socket);
    m_stream = std::make_unique<platform::Stream>(*m_socket);
    // A partial reply left from the previous connection would otherwise be joined to the new
    // server's first bytes.
    m_reader = ReplyReader();
    m_replies.clear();
}

void ControlChannel::close()
{
    m_stream.reset();
    m_socket.reset();
}

long ControlChannel::SendLine(const QByteArray& command, std::chrono::milliseconds timeout, const QByteArray& logged)
{
    if (!FitsInCommandLine(command))
        return -1;
    const QByteArray line = command + LineEnd;
    const long sent = m_stream->send(line.constData(), static_cast<std::size_t>(line.size()), timeout);
    const QByteArray& shown = logged.isEmpty() ? command : logged;
    MarkPoint(m_probe, EngineProbe::Point::LineSent, shown);
    // Posted, like the replies: the worker never waits for the window to draw its log, and the
    // UI thread takes posts in the order they were made. After the send, so that waking the UI
    // thread does not hold the line back; the reply is read (and posted) after this all the same.
    m_view->Post({WM_FTP_SENT, 0, shown + LineEnd});
    return sent;
}

ControlChannel::Received ControlChannel::ReceiveReply()
{
    // Left unfilled: only the first `received` bytes are ever read from it.
    QByteArray piece(static_cast<qsizetype>(ReceiveSize), Qt::Uninitialized);
    const long received = m_stream->receive(piece.data(), ReceiveSize);
    if (received == platform::Stream::NotYet)
        return Received::Nothing;
    if (received <= 0) // the server has closed the connection
        return Received::Closed;
    for (QByteArray& reply : m_reader.feed(piece.constData(), static_cast<std::size_t>(received))) {
        MarkPoint(m_probe, EngineProbe::Point::ReplyRead, reply);
        m_replies.push_back(std::move(reply));
    }
    // Replies completed before the overflow are already queued and can still be taken.
    return m_reader.overflowed() ? Received::Overflowed : Received::Bytes;
}

ControlChannel::Received ControlChannel::receiveWaiting()
{
    // Bytes the stream has already buffered may not make the socket readable, so they are asked
    // about first.
    while (hasBuffered()
           || m_stream->waitReadable(std::chrono::milliseconds(0)) == platform::Socket::Readiness::Ready) {
        const Received received = ReceiveReply();
        if (received == Received::Nothing)
            break;
        if (received != Received::Bytes)
            return received;
    }
    return Received::Bytes;
}

QByteArray ControlChannel::takeReply()
{
    // The caller checks hasReply() first: front() on an empty deque is undefined.
    QByteArray reply = std::move(m_replies.front());
    m_replies.pop_front();
    return reply;
}

void ControlChannel::logReply(const QByteArray& reply, std::uint16_t answers)
{
    FtpMessage message(WM_FTP_RECEIVED, 0, reply);
    message.answers = answers;
    m_view->Post(std::move(message));
}

QByteArray ControlChannel::nextReply(ReplyDeadline deadline, platform::Event& wake,
                                     const std::function<bool()>& givenUp, const std::function<void()>& notice)
{
    // A reply already queued is returned even when the deadline has passed or `givenUp` would say
    // yes.
    while (!hasReply()) {
        const auto now = Clock::now();
        if (givenUp() || deadline.expired(now))
            return {};
        if (deadline.takeNotice(now) && notice)
            notice();
        if (!hasBuffered()) {
            const auto wait = ReplyDeadline::waitUntil(deadline.nextCheck(), now);
            platform::Event* const events[] = {&wake};
            // With one event in the list, 1 stands for the readable connection; any other result
            // goes back to the checks above.
            if (platform::Event::waitAnyOrReadable(events, descriptor(), wait) != 1)
                continue;
        }
        const Received received = ReceiveReply();
        if (received == Received::Closed || received == Received::Overflowed)
            return {};
        // Part of a reply counts as a sign of life too. `deadline` is this call's own copy, so the
        // caller's stays as it was.
        if (received == Received::Bytes)
            deadline.heard(Clock::now());
    }
    QByteArray reply = takeReply();
    logReply(reply);
    return reply;
}
