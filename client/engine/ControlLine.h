#pragma once

// The only way to send a command line or read replies on the control connection. Both hand
// what they moved to the view for the log and the reply actions.

#include <QByteArray>
#include <chrono>
#include <cstddef>
#include <vector>

namespace platform { class Socket; }
class ReplyReader;
class ViewChannel;

// The end of every command line.
inline constexpr char LineEnd[] = "\r\n";

// True when a text from outside (a listed or typed name, a reply) may go into a command line:
// it holds no CR and no LF, which would end the line early and start another command.
bool FitsInCommandLine(const QByteArray& text);

// Sends `command` followed by CR LF in one send; the view first gets `logged` (the line as the
// log shows it, e.g. with the password masked; `command` itself when empty). A command that
// holds CR or LF is not sent: the result is then -1. Returns the send result.
long SendLine(platform::Socket& socket, ViewChannel* view, const QByteArray& command,
              const QByteArray& logged = {});

// One receive of at most `size` bytes; every reply that it completes goes to the view (and to
// `replies` when given). Returns the receive result: bytes, 0 when the server closed the
// connection, -1 on an error or time-out.
long ReceiveReply(platform::Socket& socket, ReplyReader& reader, ViewChannel* view,
                  std::size_t size, std::vector<QByteArray>* replies = nullptr);

// Receives until a whole reply has arrived, within `timeout` in all; returns it, or an empty
// text on time-out, error or close. Replies that were already complete are handed out first.
QByteArray ReceiveWholeReply(platform::Socket& socket, ReplyReader& reader, ViewChannel* view,
                             std::chrono::milliseconds timeout);
