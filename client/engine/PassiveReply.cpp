/*
 * Reads the data port out of a server's passive replies, whose text is not trusted to be well
 * formed. Both parsers cut out the part that holds the numbers, convert it with a strict decimal
 * reader and pass the result through one last check, so a deviation on the way gives no port
 * instead of a wrong one.
 */
#include "engine/PassiveReply.h"

#include <QList>

namespace {

// A decimal number of one to five digits, at most `limit`.
std::optional<unsigned> number(const QByteArray& text, unsigned limit)
{
    // Five digits reach 99999 at most, so the sum below cannot overflow before it is compared with
    // the limit.
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value <= limit ? std::optional<unsigned>(value) : std::nullopt;
}

std::optional<std::uint16_t> usablePort(unsigned port)
{
    return port > 0 && port <= 65535 ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(port)) : std::nullopt;
}

} // namespace

std::optional<std::uint16_t> PassivePort(const QByteArray& reply)
{
    // Servers differ in the text around the numbers; some leave out the brackets.
    const qsizetype open = reply.indexOf('(');
    // Without a bracket the search starts behind the code and its space, or the digits of 227
    // would be taken for the first number.
    qsizetype start = open >= 0 ? open + 1 : 4;
    while (start < reply.size() && !(reply[start] >= '0' && reply[start] <= '9'))
        ++start;
    qsizetype end = start;
    while (end < reply.size() && ((reply[end] >= '0' && reply[end] <= '9') || reply[end] == ','))
        ++end;
    // An empty field, as two commas in a row leave it, still counts here and is then refused by
    // number().
    const QList<QByteArray> fields = reply.mid(start, end - start).split(',');
    if (fields.size() != 6)
        return std::nullopt;
    unsigned parts[6];
    for (int i = 0; i < 6; ++i) {
        const std::optional<unsigned> part = number(fields[i], 255);
        if (!part)
            return std::nullopt;
        parts[i] = *part;
    }
    // With 19 and 137 as the last two fields, the port is 19 * 256 + 137 = 5001.
    return usablePort(parts[4] * 256 + parts[5]);
}

std::optional<std::uint16_t> ExtendedPassivePort(const QByteArray& reply)
{
    const qsizetype open = reply.indexOf('(');
    const qsizetype close = open < 0 ? -1 : reply.indexOf(')', open);
    if (close < 0)
        return std::nullopt;
    const QByteArray inside = reply.mid(open + 1, close - open - 1);
    // The shortest valid content is three delimiters, one digit and the closing delimiter.
    if (inside.size() < 5)
        return std::nullopt;
    const char delimiter = inside[0];
    if (delimiter < 33 || delimiter > 126 || inside[1] != delimiter || inside[2] != delimiter
        || !inside.endsWith(delimiter))
        return std::nullopt;
    // Three delimiters in front and one behind are cut off: |||5001| has 8 characters, so 4 are
    // read from index 3.
    const std::optional<unsigned> port = number(inside.mid(3, inside.size() - 4), 65535);
    return port ? usablePort(*port) : std::nullopt;
}
