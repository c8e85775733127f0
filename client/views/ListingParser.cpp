#include "views/ListingParser.h"

#include "views/DosListLine.h"
#include "views/ListingFields.h"
#include "views/MachineListLine.h"
#include "views/UnixListLine.h"

#include <algorithm>
#include <cstring>

namespace {

// `text` up to its first NUL.
QByteArrayView untilNul(QByteArrayView text)
{
    // An empty view may hold a null pointer, which memchr must not be given.
    if (text.isEmpty())
        return text;
    const void* nul = std::memchr(text.data(), '\0', static_cast<std::size_t>(text.size()));
    return nul ? text.first(static_cast<const char*>(nul) - text.data()) : text;
}

// "total 42", the blocks that ls counts for the folder (trailing spaces allowed).
bool isTotalLine(const listing::ListingFields& fields)
{
    const int count = fields.count();
    return (count == 2 || (count == 3 && fields.field(3).isEmpty()))
           && listing::equalsIgnoringCase(fields.field(1), "total") && listing::isDigits(fields.field(2));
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

ListingLines SplitListing(QByteArrayView listing, ListingStyle style)
{
    ListingLines lines;
    const QByteArrayView text = untilNul(listing);
    lines.lineCount = CountChar(text, '\n');
    lines.entries.reserve(static_cast<std::size_t>(lines.lineCount));
    const char* start = text.data();
    for (qsizetype k = 0; k < lines.lineCount; ++k) {
        const char* lineFeed
            = static_cast<const char*>(std::memchr(start, '\n', static_cast<std::size_t>(text.end() - start)));
        const char* end = lineFeed > start && lineFeed[-1] == '\r' ? lineFeed - 1 : lineFeed;
        if (std::optional<RemoteEntry> entry = ParseListLine(QByteArrayView(start, end), style))
            lines.entries.push_back(std::move(*entry));
        start = lineFeed + 1;
    }
    return lines;
}

std::optional<RemoteEntry> ParseListLine(QByteArrayView line, ListingStyle style)
{
    if (style == ListingStyle::Machine)
        return listing::readMachineLine(line);
    const listing::ListingFields fields(line);
    if (std::optional<RemoteEntry> dos = listing::readDosLine(fields))
        return dos;
    if (isTotalLine(fields))
        return std::nullopt;
    return listing::readUnixLine(fields);
}
