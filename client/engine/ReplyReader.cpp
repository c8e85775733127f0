/*
 * Gathers received bytes into lines and lines into replies. feed() completes one line at a time in
 * m_partial and hands it to takeLine(), which either passes it on as a reply or collects it in
 * m_reply until the closing line comes. Both stages check their bound before they append, and
 * passing either one stops the reader for good.
 */
#include "engine/ReplyReader.h"

#include <cstring>
#include <utility>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool opensMultiLineReply(const QByteArray& line)
{
    return line.size() >= 4 && isDigit(line[0]) && isDigit(line[1]) && isDigit(line[2]) && line[3] == '-';
}

// The closing line of a multi-line reply with `code`: the code and a space, or the code alone.
bool closesReply(const QByteArray& line, const QByteArray& code)
{
    if (!line.startsWith(code))
        return false;
    const QByteArray rest = line.mid(code.size());
    return rest.startsWith(' ') || rest == "\n" || rest == "\r\n";
}

} // namespace

std::vector<QByteArray> ReplyReader::feed(const char* data, std::size_t size)
{
    std::vector<QByteArray> replies;
    const char* const end = data + size;
    while (data < end && !m_overflowed) {
        const char* const lineFeed = static_cast<const char*>(std::memchr(data, '\n', end - data));
        const char* const stop = lineFeed ? lineFeed + 1 : end;
        // The bound covers what waited from earlier pieces too, so a line sent in trickles cannot
        // grow past it. Replies completed earlier in this piece are still returned.
        if (m_partial.size() + (stop - data) > MaxLine) {
            m_overflowed = true;
            break;
        }
        m_partial.append(data, stop - data);
        data = stop;
        if (lineFeed)
            takeLine(std::exchange(m_partial, {}), replies);
    }
    return replies;
}

void ReplyReader::takeLine(const QByteArray& line, std::vector<QByteArray>& replies)
{
    // An empty m_reply means that no multi-line reply is open, so a line stands alone unless it
    // has a code and hyphen.
    if (m_reply.isEmpty()) {
        if (!opensMultiLineReply(line)) {
            replies.push_back(line);
            return;
        }
        m_code = line.left(3);
        m_reply = line;
        return;
    }
    if (m_reply.size() + line.size() > MaxReply) {
        m_overflowed = true;
        return;
    }
    m_reply += line;
    // After an opening 211- line, lines starting with 250 or with 211- again are only text; "211
    // End" closes the reply.
    if (closesReply(line, m_code))
        replies.push_back(std::exchange(m_reply, {}));
}

int ReplyReader::codeOf(const QByteArray& reply)
{
    if (reply.size() < 3 || !isDigit(reply[0]) || !isDigit(reply[1]) || !isDigit(reply[2]))
        return -1;
    return (reply[0] - '0') * 100 + (reply[1] - '0') * 10 + (reply[2] - '0');
}
