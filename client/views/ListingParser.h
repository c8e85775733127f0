#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <vector>

// One entry of a server's directory listing, as the remote tree keeps it for each of its items.
struct RemoteEntry {
    std::int32_t isFolder = 0; // 1: a folder (a Unix line beginning with d or D, a DOS <DIR>, type=dir)
    std::int32_t isLink = 0;   // 1: a link (a Unix line beginning with l or L, an OS.unix=slink type)
    QByteArray name;           // 8-bit, as the server wrote it
    std::int64_t size = 0;     // 64-bit, so that a file past 2 GiB keeps its size
};

// The lines of a listing and the entries they list, in line order.
struct ListingLines {
    qsizetype lineCount = 0;
    std::vector<RemoteEntry> entries; // one for each line but a total line
};

// The number of times `character` occurs in `text`. A text ends at its first NUL, or at the end
// of the view when it holds none.
qsizetype CountChar(QByteArrayView text, char character);
qsizetype CountChar(QStringView text, QChar character);

// How a listing is written: as ls -l writes it, or as facts (MLSD).
enum class ListingStyle { Long, Machine };

// Cuts a listing into its lines (each ended by LF, a CR before the LF not belonging to the
// line) and reads each one with ParseListLine. Text behind the last LF is not read, so the line
// count is the number of LFs. The listing ends at its first NUL, as CountChar's text does.
ListingLines SplitListing(QByteArrayView listing, ListingStyle style = ListingStyle::Long);

// Reads one line of a listing, deciding for each line on its own whether it is in the DOS
// layout that IIS sends (listing::readDosLine) or a Unix long listing (listing::readUnixLine),
// so a listing may mix the two. A Unix line never fails: whatever cannot be read by its fields
// ends up in the entry by position. The total line of a Unix listing ("total 42") lists
// nothing and gives no entry. A line of a machine listing is read by listing::readMachineLine.
std::optional<RemoteEntry> ParseListLine(QByteArrayView line, ListingStyle style = ListingStyle::Long);
