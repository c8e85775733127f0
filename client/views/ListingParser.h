#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <cstdint>
#include <vector>

// One entry of a server's directory listing, as the remote tree keeps it for each of its items.
struct RemoteEntry {
    std::int32_t isFolder = 0;   // 1: the line begins with d or D
    std::int32_t isLink = 0;     // 1: the line begins with l or L
    QByteArray name;             // 8-bit, as the server wrote it
    std::int64_t size = 0;       // 64-bit, so that a file past 2 GiB keeps its size
};

// The lines of a listing and one entry for each, in line order.
struct ListingLines {
    qsizetype lineCount = 0;
    std::vector<RemoteEntry> entries;
};

// The number of times `character` occurs in `text`. A text ends at its first NUL, or at the end
// of the view when it holds none.
qsizetype CountChar(QByteArrayView text, char character);
qsizetype CountChar(QStringView text, QChar character);

// Cuts a listing into its lines (each ended by LF, a CR before the LF not belonging to the
// line) and reads each one with ParseListLine. Text behind the last LF is not read, so the line
// count is the number of LFs. The listing ends at its first NUL, as CountChar's text does.
ListingLines SplitListing(QByteArrayView listing);

// Reads one line of a Unix long listing (permissions, links, owner, group, size, month, day,
// time or year, name) by field position alone; fields are separated by runs of spaces. Any
// line gives an entry: the kind from its first character, the size from the number at the
// start of field 5 (0 when there is none; a number past the 64-bit range is held at its
// limit), and the name from the start of field 9 (or of the last field of a shorter line) to
// the end of the line.
RemoteEntry ParseListLine(QByteArrayView line);
