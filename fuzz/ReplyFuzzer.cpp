// The control connection's bytes as the client reads them: the reply reader cuts them into
// replies, and the view logs each reply and runs its action line.
//
// Input: a byte N, then N % 8 piece lengths (one byte each), then the bytes the server sent.
// The bytes are fed whole to one reader and, to another, in pieces of those lengths in turn
// (a length of 0 is an empty piece; when no length is above 0, each round ends with one byte).

#include "FuzzCheck.h"

#include "engine/ReplyReader.h"
#include "views/LogStore.h"
#include "views/ReplyLog.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

struct Reading {
    std::vector<QByteArray> replies;
    bool overflowed = false;
};

Reading readWhole(const char* bytes, std::size_t size)
{
    ReplyReader reader;
    Reading reading{reader.feed(bytes, size), false};
    reading.overflowed = reader.overflowed();
    return reading;
}

Reading readInPieces(const char* bytes, std::size_t size, const std::vector<std::size_t>& lengths)
{
    ReplyReader reader;
    Reading reading;
    std::size_t at = 0;
    for (std::size_t turn = 0; at < size; ++turn) {
        const std::size_t length = std::min(lengths[turn % lengths.size()], size - at);
        for (QByteArray& reply : reader.feed(bytes + at, length))
            reading.replies.push_back(std::move(reply));
        at += length;
    }
    reading.overflowed = reader.overflowed();
    return reading;
}

bool opensMultiLineReply(const QByteArray& reply)
{
    return ReplyReader::codeOf(reply) >= 0 && reply.size() > 3 && reply[3] == '-';
}

// What the view makes of one reply, with and without the drivel omitted.
void logReply(const QByteArray& reply, LogStore& log)
{
    const bool multiLine = opensMultiLineReply(reply);
    for (const bool omitDrivel : {false, true}) {
        ReceivedReply received = ReadReceivedReply(reply, omitDrivel);
        if (multiLine) {
            // A reply the reader closed runs the action of its closing line, which has its code.
            FUZZ_CHECK(received.actionLines.size() == 1);
            FUZZ_CHECK(ReplyCode(received.actionLines.front()) == ReplyReader::codeOf(reply));
            FUZZ_CHECK(received.lines.size() == (omitDrivel ? 1 : static_cast<std::size_t>(reply.count('\n'))));
        } else if (reply.size() <= 3 || reply[3] != '-') {
            FUZZ_CHECK(received.actionLines.size() == 1);
            FUZZ_CHECK(received.lines.size() == 1);
        }
        for (const QByteArray& line : received.actionLines)
            ReplyCode(line);
        for (LogLine& line : received.lines) {
            const QString text = line.text;
            log.AddLogLine(std::move(line));
            FUZZ_CHECK(log.lines().size() <= LogStore::MaxLines);
            FUZZ_CHECK(log.lines().back().text == text);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t lengthCount = std::min<std::size_t>(data[0] % 8, size - 1);
    std::vector<std::size_t> lengths(data + 1, data + 1 + lengthCount);
    // Empty pieces alone would never move on: each round then ends with one byte.
    if (std::all_of(lengths.begin(), lengths.end(), [](std::size_t n) { return n == 0; }))
        lengths.push_back(1);
    const char* const bytes = reinterpret_cast<const char*>(data + 1 + lengthCount);
    const std::size_t byteCount = size - 1 - lengthCount;

    const Reading whole = readWhole(bytes, byteCount);
    const Reading pieces = readInPieces(bytes, byteCount, lengths);
    FUZZ_CHECK(pieces.replies == whole.replies);
    FUZZ_CHECK(pieces.overflowed == whole.overflowed);

    // Every reply is whole lines, handed out once and in the order received.
    QByteArray handedOut;
    for (const QByteArray& reply : whole.replies) {
        FUZZ_CHECK(reply.endsWith('\n'));
        handedOut += reply;
    }
    FUZZ_CHECK(QByteArrayView(bytes, static_cast<qsizetype>(byteCount)).startsWith(handedOut));

    LogStore log;
    for (const QByteArray& reply : whole.replies)
        logReply(reply, log);
    return 0;
}
