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
    return line.size() >= 4 && isDigit(line[0]) && isDigit(line[1]) && isDigit(line[2])
           && line[3] == '-';
}

} // namespace

std::vector<QByteArray> ReplyReader::feed(const char* data, std::size_t size)
{
    std::vector<QByteArray> replies;
    const char* const end = data + size;
    while (data < end) {
        const qsizetype room = MaxLine - m_partial.size();
        const char* const limit = end - data > room ? data + room : end;
        const char* const lineFeed = static_cast<const char*>(std::memchr(data, '\n', limit - data));
        const char* const stop = lineFeed ? lineFeed + 1 : limit;
        m_partial.append(data, stop - data);
        data = stop;
        if (lineFeed || m_partial.size() >= MaxLine)
            takeLine(std::exchange(m_partial, {}), replies);
    }
    return replies;
}

void ReplyReader::takeLine(const QByteArray& line, std::vector<QByteArray>& replies)
{
    if (m_reply.isEmpty()) {
        if (!opensMultiLineReply(line)) {
            replies.push_back(line);
            return;
        }
        m_closing = line.left(3) + ' ';
        m_reply = line;
        return;
    }
    m_reply += line;
    if (line.startsWith(m_closing) || m_reply.size() >= MaxReply)
        replies.push_back(std::exchange(m_reply, {}));
}

int ReplyReader::codeOf(const QByteArray& reply)
{
    if (reply.size() < 3 || !isDigit(reply[0]) || !isDigit(reply[1]) || !isDigit(reply[2]))
        return -1;
    return (reply[0] - '0') * 100 + (reply[1] - '0') * 10 + (reply[2] - '0');
}

void ReplyReader::clear()
{
    m_partial.clear();
    m_reply.clear();
    m_closing.clear();
}
