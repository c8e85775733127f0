#pragma once

#include "views/LogStore.h"

#include <QByteArray>
#include <vector>

// How the protocol text of the control connection becomes log lines and reply actions.

// The log line of a command line the client sent: its text without the line end (CR LF or LF).
LogLine SentLogLine(const QByteArray& commandLine);

// What one reply gives the view: the lines to log, and the lines whose reply actions run, in
// order. Action lines come without their line end.
struct ReceivedReply {
    std::vector<LogLine> lines;
    std::vector<QByteArray> actionLines;
};

// Reads the text of one complete reply: whole lines, each ending in LF (usually CR LF); text
// behind the last LF is ignored.
//
// A single-line reply logs each of its lines as it is, and each runs its action.
// A multi-line reply ("ddd-" first line up to the "ddd " closing line) logs every line with the
// code in front: the first and every continuation line that repeats the code and hyphen show
// the code, a space and their text behind those four characters; other continuation lines show
// the code, a space and the whole line; the closing line shows as it is. With `omitDrivel` it
// logs the one line "ddd (Verbose drivel omitted)" instead. Either way only the closing line
// runs its action; a multi-line text without its closing line runs none.
ReceivedReply ReadReceivedReply(const QByteArray& reply, bool omitDrivel);

// The number a reply line starts with: leading white space, an optional sign, then digits.
// 0 when there are no digits.
int ReplyCode(const QByteArray& line);
