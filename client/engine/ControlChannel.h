#pragma once

#include "engine/CommandRequest.h"
#include "engine/ReplyDeadline.h"
#include "engine/ReplyReader.h"
#include "platform/Socket.h"
#include "platform/Stream.h"

#include <QByteArray>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>

class EngineProbe;
class ViewChannel;
namespace platform {
class Event;
}

// The end of every command line.
inline constexpr char LineEnd[] = "\r\n";

// True when a text from outside (a listed or typed name, a reply) may go into a command line:
// it holds no CR and no LF, which would end the line early and start another command.
bool FitsInCommandLine(const QByteArray& text);

// The control connection as the control worker speaks it: command lines out, whole replies in.
// The view's log hears of every line as it goes out, before any reply to it is read, and of every
// reply as it is taken, so that the log never shows a reply above the line it answers. Used by
// one thread at a time.
class ControlChannel {
public:
    enum class Received { Bytes, Nothing, Closed, Overflowed };

    explicit ControlChannel(ViewChannel* view, EngineProbe* probe = nullptr)
        : m_view(view)
        , m_probe(probe)
    {
    }
    ControlChannel(const ControlChannel&) = delete;
    ControlChannel& operator=(const ControlChannel&) = delete;

    // Speaks over `socket`, connected, in the clear; nothing read before is kept.
    void open(std::shared_ptr<platform::Socket> socket);
    void close();
    const std::shared_ptr<platform::Socket>& socket() const { return m_socket; }
    // The connection, to start TLS on and to ask about it.
    platform::Stream& stream() { return *m_stream; }

    // Sends `command` followed by CR LF in one send; the view then gets `logged` (the line as
    // the log shows it, e.g. with the password masked; `command` itself when empty). A command
    // that holds CR or LF is not sent: the result is then -1. Returns the send result (-1 as
    // well when the line did not go out within `timeout`).
    long SendLine(const QByteArray& command, std::chrono::milliseconds timeout, const QByteArray& logged = {});
    // Reads what the connection has now into the replies waiting to be taken.
    Received ReceiveReply();
    // Reads everything that is there already, without waiting; Bytes when the connection is
    // still usable.
    Received receiveWaiting();

    // The descriptor to wait on, unless replies can be taken or read at once (hasBuffered()).
    int descriptor() const { return m_stream->descriptor(); }
    bool hasBuffered() const { return m_stream->hasBuffered(); }
    bool hasReply() const { return !m_replies.empty(); }
    // Whether anything has been read that no one has taken: a whole reply or a part of one.
    bool holdsUnread() const { return hasReply() || m_reader.holdsPart(); }
    // The oldest whole reply waiting, not yet logged.
    QByteArray takeReply();
    // Tells the view of `reply`, with the command it answers.
    void logReply(const QByteArray& reply, std::uint16_t answers = CMD_NONE);

    // Waits for the next whole reply, logs it and returns it: empty when `deadline` expired,
    // the server closed the connection or broke the reply bound, or `givenUp` says so. `wake`
    // ends a wait early so that `givenUp` is asked again; `notice` runs once, when the
    // deadline says that the user is to be told of the wait.
    QByteArray nextReply(ReplyDeadline deadline, platform::Event& wake, const std::function<bool()>& givenUp,
                         const std::function<void()>& notice = {});

private:
    ViewChannel* const m_view;
    EngineProbe* const m_probe;
    std::shared_ptr<platform::Socket> m_socket;
    std::unique_ptr<platform::Stream> m_stream; // in the clear or in TLS
    ReplyReader m_reader;
    std::deque<QByteArray> m_replies; // whole replies read, not yet taken
};
