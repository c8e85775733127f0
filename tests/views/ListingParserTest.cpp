/*
 * Checks how a raw directory listing is split into entries, and the character count that goes with
 * it. Each table row pairs listing bytes with the entries expected from them, odd layouts
 * included. The expected values show fields taken by their place in the line, with no attempt to
 * recognise a layout. The second test covers the counter for byte and UTF-16 text.
 */
#include "views/ListingParser.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

struct Entry {
    int isFolder;
    int isLink;
    // Bytes rather than a QString, so that a name holding 0xe9 and 0xff is compared undecoded.
    QByteArray name;
    std::int64_t size;
};

struct ListingCase {
    const char* what;
    // The row with a NUL gives its length, 9, because a QByteArray made from a plain literal would
    // end at the NUL and the bytes behind it would not reach the parser.
    QByteArray listing;
    std::vector<Entry> entries;   // one per line, so their number is also the line count
};

// The first character gives the kind, the fifth field the size, and the name runs from the ninth
// field to the line's end; a shorter line gives its last field as the name. In "leading space
// moves the fields up" the space makes an empty first field, so the entry is neither folder nor
// link, the fifth field is "ftp" and reads as 0, and the name becomes "10:15 pub".
TEST(ListingParser, ReadsEachLineByFieldPosition)
{
    const std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
    const ListingCase cases[] = {
        {"long listing", "drwxr-xr-x   2 ftp  ftp   512 Jan 12 10:15 pub\n", {{1, 0, "pub", 512}}},
        {"name with spaces", "-rw-r--r--   1 ftp  ftp   4096 Jan 12  1999 read me.txt\n",
         {{0, 0, "read me.txt", 4096}}},
        {"link keeps its target", "lrwxrwxrwx   1 root root     7 Feb  3 10:00 bin -> usr/bin\n",
         {{0, 1, "bin -> usr/bin", 7}}},
        {"upper-case kinds", "D 1 a b 5 c d e F\nL 1 a b 6 c d e G\n",
         {{1, 0, "F", 5}, {0, 1, "G", 6}}},
        {"total line", "total 42\n", {{0, 0, "42", 0}}},
        {". and ..", "drwxr-xr-x 2 ftp ftp 512 Jan 12 10:15 .\ndrwxr-xr-x 2 ftp ftp 512 Jan 12 10:15 ..\n",
         {{1, 0, ".", 512}, {1, 0, "..", 512}}},
        {"DOS layout", "01-21-99  03:45PM       <DIR>          pub\n", {{0, 0, "pub", 0}}},
        {"no group column", "-rw-r--r--   1 ftp   4096 Jan 12 10:15 notes.txt\n",
         {{0, 0, "notes.txt", 0}}},
        {"no group column loses a name's first word",
         "drwxr-xr-x   2 ftp   512 Jan 12 10:15 my pub\n", {{1, 0, "pub", 0}}},
        {"trailing spaces on a short line", "total 42  \n", {{0, 0, "", 0}}},
        {"trailing spaces stay in a long name",
         "-rw-r--r-- 1 ftp ftp 1 Jan 12 1999 x  \n", {{0, 0, "x  ", 1}}},
        {"empty line", "\n", {{0, 0, "", 0}}},
        {"text behind the last LF is not read", "-rw-r--r-- 1 a b 9 Jan 1 2000 kept\ndrwx lost",
         {{0, 0, "kept", 9}}},
        {"empty listing", "", {}},
        {"no LF at all", "drwxr-xr-x 2 ftp ftp 512 Jan 12 10:15 pub", {}},
        {"CR LF line ends",
         "drwxr-xr-x   2 ftp  ftp   512 Jan 12 10:15 pub\r\n"
         "-rw-r--r--   1 ftp  ftp   4096 Jan 12  1999 read me.txt\r\n",
         {{1, 0, "pub", 512}, {0, 0, "read me.txt", 4096}}},
        {"only one CR goes with the LF", "a b\r\r\n\r\n", {{0, 0, "b\r", 0}, {0, 0, "", 0}}},
        {"size past 2^31", "-rw-r--r--   1 ftp  ftp   3221225472 Jan 12  1999 big.iso\n",
         {{0, 0, "big.iso", 3221225472}}},
        {"size past 2^63 is held at the limit",
         "-rw-r--r-- 1 ftp ftp 99999999999999999999 Jan 12 1999 huge\n",
         {{0, 0, "huge", int64Max}}},
        {"signed size, text behind the digits ignored", "- 1 a b -12kB c d e n\n+ 1 a b +7x c d e m\n",
         {{0, 0, "n", -12}, {0, 0, "m", 7}}},
        {"a tab is part of a field", "-rw-r--r-- 1 ftp ftp 10\t5 Jan 12 1999 tab\tname\n",
         {{0, 0, "tab\tname", 10}}},
        {"leading space moves the fields up",
         " drwxr-xr-x   2 ftp  ftp   512 Jan 12 10:15 pub\n", {{0, 0, "10:15 pub", 0}}},
        {"the listing ends at a NUL", QByteArray("a b\n\0c d\n", 9), {{0, 0, "b", 0}}},
        {"8-bit names are kept as bytes", "-rw-r--r-- 1 a b 3 Jan 1 2000 caf\xe9 \xff\n",
         {{0, 0, "caf\xe9 \xff", 3}}},
    };
    for (const ListingCase& row : cases) {
        const ListingLines lines = SplitListing(row.listing);
        EXPECT_EQ(lines.lineCount, static_cast<qsizetype>(row.entries.size())) << row.what;
        // Ends the test on a mismatch, since the loop below indexes the parsed entries by the
        // expected count.
        ASSERT_EQ(lines.entries.size(), row.entries.size()) << row.what;
        for (std::size_t i = 0; i < row.entries.size(); ++i) {
            const RemoteEntry& got = lines.entries[i];
            const Entry& want = row.entries[i];
            EXPECT_EQ(got.isFolder, want.isFolder) << row.what << ", line " << i + 1;
            EXPECT_EQ(got.isLink, want.isLink) << row.what << ", line " << i + 1;
            EXPECT_EQ(got.name, want.name) << row.what << ", line " << i + 1;
            EXPECT_EQ(got.size, want.size) << row.what << ", line " << i + 1;
        }
    }
}

TEST(ListingParser, CountsCharactersUpToTheFirstNul)
{
    EXPECT_EQ(CountChar(QByteArrayView("a\nb\n\nc"), '\n'), 3);
    // The length of 4 brings the second LF into the view, behind the NUL, where it must not count.
    EXPECT_EQ(CountChar(QByteArrayView(QByteArray("a\n\0\n", 4)), '\n'), 1);
    EXPECT_EQ(CountChar(QByteArrayView(), '\n'), 0);
    EXPECT_EQ(CountChar(QStringView(u"230-a\n230 b\n"), u'\n'), 2);
    EXPECT_EQ(CountChar(QStringView(u"a\nb\0\n", 5), u'\n'), 1);
}

} // namespace
