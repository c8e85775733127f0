/*
 * Splits the text of a reply into lines for the log and lines whose actions run. ReadReceivedReply
 * looks at the byte behind the code and picks the multi-line or the single-line reader; both cut
 * the text with completeLines first. Codes are compared in 8-bit text, which is widened only when
 * a LogLine is made. Nothing is kept between calls.
 */
#include "views/ReplyLog.h"

#include "platform/AnsiCodePage.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr qsizetype CodeLength = 3;
constexpr qsizetype PrefixLength = CodeLength + 1; // the code and its hyphen or space

// `line` without its line end: a final LF and a CR right before it.
QByteArray withoutLineEnd(QByteArray line)
{
    if (line.endsWith('\n')) {
        line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return line;
}

// The LF-ended lines of `text`, each without its line end; text behind the last LF is dropped.
std::vector<QByteArray> completeLines(const QByteArray& text)
{
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype end = text.indexOf('\n'); end >= 0; end = text.indexOf('\n', start)) {
        // The piece includes its LF, because withoutLineEnd removes a CR only when an LF follows
        // it.
        lines.push_back(withoutLineEnd(text.mid(start, end - start + 1)));
        start = end + 1;
    }
    return lines;
}

LogLine receivedLine(const QByteArray& text)
{
    return LogLine{false, platform::ansiToWide(text)};
}

bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

ReceivedReply readSingleLineReply(const QByteArray& reply)
{
    ReceivedReply result;
    for (QByteArray& line : completeLines(reply)) {
        // The log line is made first, since the next statement moves the bytes away.
        result.lines.push_back(receivedLine(line));
        result.actionLines.push_back(std::move(line));
    }
    return result;
}

ReceivedReply readMultiLineReply(const QByteArray& reply, bool omitDrivel)
{
    const QByteArray code = reply.left(CodeLength);
    const QByteArray continuation = code + '-';
    const QByteArray closing = code + ' ';
    const std::vector<QByteArray> lines = completeLines(reply);

    ReceivedReply result;
    if (lines.empty())
        return result;
    // Only the last line can close the reply, with text behind the code or with the bare code:
    // "211 End" or "211".
    const bool closed = lines.size() > 1 && (lines.back().startsWith(closing) || lines.back() == code);
    if (closed)
        result.actionLines.push_back(lines.back());

    if (omitDrivel) {
        result.lines.push_back(LogLine{false, platform::ansiToWide(closing) + loadString(IDS_DRIVEL_OMITTED)});
        return result;
    }
    // "211-Features", "SIZE" and "211 End" are logged as "211 Features", "211 SIZE" and "211 End".
    // A line "211 x" before the last one counts as text and becomes "211 211 x".
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (closed && i + 1 == lines.size())
            result.lines.push_back(receivedLine(line));
        else if (i == 0 || line.startsWith(continuation))
            result.lines.push_back(receivedLine(closing + line.mid(PrefixLength)));
        else
            result.lines.push_back(receivedLine(closing + line));
    }
    return result;
}

} // namespace

LogLine SentLogLine(const QByteArray& commandLine)
{
    return LogLine{true, platform::ansiToWide(withoutLineEnd(commandLine))};
}

ReceivedReply ReadReceivedReply(const QByteArray& reply, bool omitDrivel)
{
    if (reply.size() >= PrefixLength && reply[CodeLength] == '-')
        return readMultiLineReply(reply, omitDrivel);
    return readSingleLineReply(reply);
}

int ReplyCode(const QByteArray& line)
{
    qsizetype at = 0;
    while (at < line.size() && isAsciiSpace(line[at]))
        ++at;
    bool negative = false;
    if (at < line.size() && (line[at] == '+' || line[at] == '-'))
        negative = line[at++] == '-';
    long long value = 0;
    constexpr long long limit = std::numeric_limits<int>::max();
    // Capping at every digit keeps the next product well inside long long, however many digits
    // follow, and the result inside int: 99999999999 gives 2147483647.
    for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at)
        value = std::min(limit, value * 10 + (line[at] - '0'));
    return static_cast<int>(negative ? -value : value);
}
