// The listing parser on the bytes of a server's directory listing.

#include "FuzzCheck.h"

#include "platform/AnsiCodePage.h"
#include "views/ListingParser.h"

#include <QList>

#include <cstddef>
#include <cstdint>

namespace {

bool sameEntry(const RemoteEntry& a, const RemoteEntry& b)
{
    return a.isFolder == b.isFolder && a.isLink == b.isLink && a.name == b.name && a.size == b.size;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray listing(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ListingLines lines = SplitListing(listing);

    // The listing is read up to its first NUL, one entry for each LF-ended line.
    const qsizetype nul = listing.indexOf('\0');
    const QByteArray text = nul < 0 ? listing : listing.left(nul);
    QList<QByteArray> expected = text.split('\n');
    expected.removeLast();   // the text behind the last LF is not a line
    FUZZ_CHECK(lines.lineCount == expected.size());
    FUZZ_CHECK(lines.entries.size() == static_cast<std::size_t>(expected.size()));
    FUZZ_CHECK(CountChar(listing, '\n') == lines.lineCount);
    FUZZ_CHECK(CountChar(platform::ansiToWide(listing), u'\n') == lines.lineCount);

    for (qsizetype k = 0; k < expected.size(); ++k) {
        QByteArray line = expected[k];
        if (line.endsWith('\r'))
            line.chop(1);
        const RemoteEntry& entry = lines.entries[static_cast<std::size_t>(k)];
        FUZZ_CHECK(sameEntry(entry, ParseListLine(line)));
        FUZZ_CHECK(line.endsWith(entry.name));
    }
    return 0;
}
