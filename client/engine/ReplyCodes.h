#pragma once

#include <QByteArray>

// Which replies can answer which command. FTP gives replies no ids: a reply is taken as the
// answer to the command that waits for one. Some codes belong to one kind of command only
// (a 211 status, a 213 file status, a 215 system type, a 227 or 229 passive address, a 226
// end of a transfer, a 230 login, a 257 folder): such a reply to any other command is a
// stray one, sent by a server that says more than it was asked. Every other code (200, 250,
// 350, the preliminary and the negative replies, codes no standard names) may answer any
// command, as may any reply to a command not known here.

// Whether a reply with `code` can answer the command `verb` (its first word, in upper case).
bool CanAnswer(const QByteArray& verb, int code);

// The server is closing the connection: whatever was asked, the session ends.
inline constexpr int ServiceClosing = 421;

// 1xx: the command has begun; its final reply follows.
constexpr bool IsPreliminaryReply(int code)
{
    return code >= 100 && code < 200;
}

// 2xx: the command succeeded.
constexpr bool IsPositiveReply(int code)
{
    return code >= 200 && code < 300;
}
