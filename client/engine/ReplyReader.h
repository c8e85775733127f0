#pragma once

#include <QByteArray>
#include <cstddef>
#include <vector>

// Cuts the bytes of the control connection into whole replies, however TCP splits or joins
// them. A reply is one line, or a multi-line reply from its first line (code and hyphen) to its
// closing line (the same code followed by a space, or the code alone). The text behind the last
// line feed waits for the next piece. Every reply is handed out once, with the line ends of all
// its lines.
class ReplyReader {
public:
    // The longest line, and the most text a multi-line reply may gather: a server that sends
    // more has broken off the conversation, and the reader takes nothing more from it.
    static constexpr qsizetype MaxLine = 8 * 1024;
    static constexpr qsizetype MaxReply = 64 * 1024;

    // Takes a received piece; returns the replies that it completes, oldest first.
    std::vector<QByteArray> feed(const char* data, std::size_t size);

    // True once a line or a reply has passed its bound; from then on feed() returns nothing.
    bool overflowed() const { return m_overflowed; }
    // True while part of a reply has come and waits for its end.
    bool holdsPart() const { return !m_partial.isEmpty() || !m_reply.isEmpty(); }

    // The reply code of a reply's first line: its three leading digits, or -1.
    static int codeOf(const QByteArray& reply);

private:
    void takeLine(const QByteArray& line, std::vector<QByteArray>& replies);

    QByteArray m_partial; // the text behind the last line feed
    QByteArray m_reply;   // the lines of an open multi-line reply
    QByteArray m_code;    // its code
    bool m_overflowed = false;
};
