#pragma once

// The one way to send a command line on the control connection: the view logs it first.

#include <QByteArray>
#include <chrono>

namespace platform { class Stream; }
class ViewChannel;

// The end of every command line.
inline constexpr char LineEnd[] = "\r\n";

// True when a text from outside (a listed or typed name, a reply) may go into a command line:
// it holds no CR and no LF, which would end the line early and start another command.
bool FitsInCommandLine(const QByteArray& text);

// Sends `command` followed by CR LF in one send; the view first gets `logged` (the line as the
// log shows it, e.g. with the password masked; `command` itself when empty). A command that
// holds CR or LF is not sent: the result is then -1. Returns the send result (-1 as well when
// the line did not go out within `timeout`).
long SendLine(platform::Stream& stream, ViewChannel* view, const QByteArray& command,
              std::chrono::milliseconds timeout, const QByteArray& logged = {});
