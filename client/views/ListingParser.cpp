/*
 * Turns the raw text of a directory listing into entries and rejects no line, however odd. The
 * text is cut at its first NUL and its line feeds are counted. That count drives a loop which
 * hands each line, without its line end, to a parser that steps over runs of spaces. No state is
 * kept between calls.
 */
#include "views/ListingParser.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr int SizeField = 5;
constexpr int NameField = 9;

// `text` up to its first NUL.
QByteArrayView untilNul(QByteArrayView text)
{
    // An empty view may hold a null pointer, which memchr must not be given.
    if (text.isEmpty())
        return text;
    const void* nul = std::memchr(text.data(), '\0', static_cast<std::size_t>(text.size()));
    return nul ? text.first(static_cast<const char*>(nul) - text.data()) : text;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal number at the start of `field`: an optional sign, then digits; whatever follows
// the digits is ignored. No digits: 0. Past the 64-bit range: the range's limit.
std::int64_t readSize(const char* field, const char* end)
{
    const char* at = field;
    const bool negative = at < end && *at == '-';
    if (at < end && (*at == '-' || *at == '+'))
        ++at;
    constexpr std::uint64_t positiveLimit = std::numeric_limits<std::int64_t>::max();
    const std::uint64_t limit = negative ? positiveLimit + 1 : positiveLimit;
    std::uint64_t value = 0;
    for (; at < end && isDigit(*at); ++at) {
        const unsigned digit = static_cast<unsigned>(*at - '0');
        // Tested before multiplying, so the product cannot wrap; once at the limit, the value
        // stays there whatever digits follow.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    // The lowest value has no positive counterpart in 64 bits, so it is returned directly instead
    // of by negation.
    if (negative)
        return value == limit ? std::numeric_limits<std::int64_t>::min()
                              : -static_cast<std::int64_t>(value);
    return static_cast<std::int64_t>(value);
}

} // namespace

qsizetype CountChar(QByteArrayView text, char character)
{
    const QByteArrayView body = untilNul(text);
    return std::count(body.begin(), body.end(), character);
}

qsizetype CountChar(QStringView text, QChar character)
{
    const auto nul = std::find(text.begin(), text.end(), QChar(u'\0'));
    return std::count(text.begin(), nul, character);
}

ListingLines SplitListing(QByteArrayView listing)
{
    ListingLines lines;
    const QByteArrayView text = untilNul(listing);
    lines.lineCount = CountChar(text, '\n');
    lines.entries.reserve(static_cast<std::size_t>(lines.lineCount));
    const char* start = text.data();
    // One pass for each counted line feed, so memchr always finds one and its result needs no null
    // test.
    for (qsizetype k = 0; k < lines.lineCount; ++k) {
        const char* lineFeed = static_cast<const char*>(
            std::memchr(start, '\n', static_cast<std::size_t>(text.end() - start)));
        const char* end = lineFeed > start && lineFeed[-1] == '\r' ? lineFeed - 1 : lineFeed;
        lines.entries.push_back(ParseListLine(QByteArrayView(start, end)));
        start = lineFeed + 1;
    }
    return lines;
}

RemoteEntry ParseListLine(QByteArrayView line)
{
    RemoteEntry entry;
    if (!line.isEmpty()) {
        const char kind = line.front();
        entry.isFolder = kind == 'd' || kind == 'D';
        entry.isLink = kind == 'l' || kind == 'L';
    }
    const char* const end = line.end();
    const char* field = line.begin();
    // Stops at the start of field 9, so spaces inside a name survive. A short line such as "total
    // 12" ends the loop early and gives the name "12" with size 0.
    for (int number = 1; number < NameField; ++number) {
        const char* at = field;
        while (at != end && *at != ' ')
            ++at;
        if (at == end)
            break;
        while (at != end && *at == ' ')
            ++at;
        field = at;
        // `number` is the field just passed, so the size is read once field 4 is behind.
        if (number + 1 == SizeField)
            entry.size = readSize(field, end);
    }
    entry.name = QByteArray(field, end - field);
    return entry;
}
