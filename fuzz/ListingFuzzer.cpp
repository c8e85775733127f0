// The listing parser on the bytes of a server's directory listing, read as a long listing and
// as a machine listing (MLSD), and on lines of each layout it reads (DOS, Unix complete, without
// group, device, ISO date, facts) built around a name and a size taken from those bytes.

#include "FuzzCheck.h"

#include "platform/AnsiCodePage.h"
#include "views/ListingParser.h"

#include <QList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace {

bool sameEntry(const RemoteEntry& a, const RemoteEntry& b)
{
    return a.isFolder == b.isFolder && a.isLink == b.isLink && a.name == b.name && a.size == b.size;
}

// `size` with a comma between each group of three digits.
QByteArray grouped(std::int64_t size)
{
    const QByteArray digits = QByteArray::number(size);
    QByteArray text;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

void checkLine(const QByteArray& line, const RemoteEntry& expected, ListingStyle style = ListingStyle::Long)
{
    const std::optional<RemoteEntry> entry = ParseListLine(line, style);
    FUZZ_CHECK(entry.has_value());
    FUZZ_CHECK(sameEntry(*entry, expected));
}

// Each layout gives back the name and size it was built with.
void checkLayouts(const QByteArray& name, std::int64_t size)
{
    const QByteArray number = QByteArray::number(size);
    checkLine("-rw-r--r--   1 ftp      ftp      " + number + " Jan 12  1999 " + name, {0, 0, name, size});
    checkLine("drwxr-xr-x 2 ftp " + number + " Feb 29 10:15 " + name, {1, 0, name, size});
    checkLine("lrwxrwxrwx 1 john smith Domain Users " + number + " Dec  3  7:05 " + name, {0, 1, name, size});
    checkLine("-rw-r----- 1 neeme neeme " + number + " 2005-04-08 11:22 " + name, {0, 0, name, size});
    checkLine("crw-r----- 1 root kmem 0, 27 Jan 30 11:42 " + name, {0, 0, name, 0});
    // A DOS name begins behind the spaces that follow the size.
    if (!name.isEmpty() && name.front() != ' ') {
        checkLine("12-15-26  03:04PM       <DIR>          " + name, {1, 0, name, 0});
        checkLine("01-02-2026  11:00 " + grouped(size).rightJustified(20) + ' ' + name, {0, 0, name, size});
    }
    // Facts give the name exactly, whatever it holds.
    if (!name.isEmpty()) {
        checkLine("type=file;size=" + number + ";modify=20260102110000; " + name, {0, 0, name, size},
                  ListingStyle::Machine);
        checkLine("Type=dir;Sizd=" + number + "; " + name, {1, 0, name, 0}, ListingStyle::Machine);
        checkLine("type=OS.unix=slink:" + number + ";size=" + number + "; " + name, {0, 1, name, size},
                  ListingStyle::Machine);
    }
}

// The lines of `listing` (up to its first NUL, each ended by LF) read in `style`: one entry for
// each line that lists one, in order, each holding the end of its line as its name.
void checkListing(const QByteArray& listing, ListingStyle style)
{
    const ListingLines lines = SplitListing(listing, style);
    const qsizetype nul = listing.indexOf('\0');
    const QByteArray text = nul < 0 ? listing : listing.left(nul);
    QList<QByteArray> expected = text.split('\n');
    expected.removeLast(); // the text behind the last LF is not a line
    FUZZ_CHECK(lines.lineCount == expected.size());

    std::size_t next = 0;
    for (QByteArray line : expected) {
        if (line.endsWith('\r'))
            line.chop(1);
        const std::optional<RemoteEntry> entry = ParseListLine(line, style);
        if (!entry)
            continue;
        FUZZ_CHECK(next < lines.entries.size() && sameEntry(lines.entries[next++], *entry));
        FUZZ_CHECK(line.endsWith(entry->name));
        FUZZ_CHECK(!(entry->isFolder && entry->isLink));
        FUZZ_CHECK(entry->size >= 0 || style == ListingStyle::Long);
    }
    FUZZ_CHECK(next == lines.entries.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray listing(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    checkListing(listing, ListingStyle::Long);
    checkListing(listing, ListingStyle::Machine);
    const qsizetype lineCount = SplitListing(listing).lineCount;
    FUZZ_CHECK(CountChar(listing, '\n') == lineCount);
    FUZZ_CHECK(CountChar(platform::ansiToWide(listing), u'\n') == lineCount);

    // The input's first line as a name, a size from its first bytes.
    const qsizetype nul = listing.indexOf('\0');
    const QByteArray text = nul < 0 ? listing : listing.left(nul);
    const QList<QByteArray> expected = text.split('\n');
    const QByteArray name = expected.front();
    std::uint64_t bits = 0;
    std::memcpy(&bits, data, std::min(size, sizeof bits));
    checkLayouts(name, static_cast<std::int64_t>(bits & std::numeric_limits<std::int64_t>::max()));
    return 0;
}
