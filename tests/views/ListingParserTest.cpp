/*
 * Feeds listing text to the parser and compares the entries it gives back with those a table
 * expects. Single lines go through ParseListLine; whole listings go through SplitListing, which
 * also reports a line count and reads the facts before each name when asked for
 * ListingStyle::Machine. Both paths end in expectEntries, so a failed comparison prints the row's
 * description. The counting of characters, which stops at a NUL, is tested on its own at the end.
 */
#include "views/ListingParser.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// The expected fields of one entry. The kinds are written as numbers: {1, 0, ...} is a folder, {0,
// 1, ...} a link and {0, 0, ...} anything else, such as a plain file or a device.
struct Entry {
    int isFolder;
    int isLink;
    // Kept as bytes, so that a name that is not UTF-8 is compared exactly, with no decoding in
    // between.
    QByteArray name;
    std::int64_t size;
};

// Compares the two lists in order. `what` is the row's description and goes into each message, as
// the tables are run in loops and a line number alone would not tell which row failed.
void expectEntries(const std::vector<RemoteEntry>& got, const std::vector<Entry>& want, const std::string& what)
{
    // An ASSERT, because the loop below indexes `got` by the size of `want` and would read past
    // its end if entries were missing. It leaves only this function; the caller goes on with its
    // next row.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].isFolder, want[i].isFolder) << what << ", entry " << i + 1;
        EXPECT_EQ(got[i].isLink, want[i].isLink) << what << ", entry " << i + 1;
        EXPECT_EQ(got[i].name, want[i].name) << what << ", entry " << i + 1;
        EXPECT_EQ(got[i].size, want[i].size) << what << ", entry " << i + 1;
    }
}

// One line read on its own.
struct LineCase {
    const char* what;
    // Without a line end: ParseListLine is given the bare line, while SplitListing is what deals
    // with LF and CR LF.
    QByteArray line;
    Entry entry;
};

// Reads each line with no listing around it, then wraps the result and the expected entry in lists
// of one to share expectEntries.
void expectLines(const std::vector<LineCase>& cases)
{
    for (const LineCase& row : cases) {
        const std::optional<RemoteEntry> entry = ParseListLine(row.line);
        // Guards the dereference below. A line that gives no entry ends the whole table here, so
        // the rows after it are not tried.
        ASSERT_TRUE(entry.has_value()) << row.what;
        expectEntries({*entry}, {row.entry}, row.what);
    }
}

// A whole listing with its line ends. They matter to the result: text that no LF follows is not
// counted as a line and gives no entry.
struct ListingCase {
    const char* what;
    QByteArray listing;
    std::vector<Entry> entries; // one per line (none of these is a total line)
};

TEST(ListingParser, ReadsEachLineOfAUnixListing)
{
    const std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
    // With a date in the line, the size is the field before it, so "1 ftp 4096 Jan 12 10:15
    // notes.txt" gives 4096 although the group is missing. Without one, positions count: in "a b c
    // d 17" the fifth field is the size and, being the last, also the name. The first character
    // alone sets the kind, so a leading space turns "drwxr-xr-x" into a plain file. The NUL row
    // passes its length, 9, because a QByteArray made from the bare literal would end at the NUL
    // and never hold the text behind it.
    const ListingCase cases[] = {
        {"long listing", "drwxr-xr-x   2 ftp  ftp   512 Jan 12 10:15 pub\n", {{1, 0, "pub", 512}}},
        {"name with spaces",
         "-rw-r--r--   1 ftp  ftp   4096 Jan 12  1999 read me.txt\n",
         {{0, 0, "read me.txt", 4096}}},
        {"link keeps its target",
         "lrwxrwxrwx   1 root root     7 Feb  3 10:00 bin -> usr/bin\n",
         {{0, 1, "bin -> usr/bin", 7}}},
        {"upper-case kinds", "D 1 a b 5 c d e F\nL 1 a b 6 c d e G\n", {{1, 0, "F", 5}, {0, 1, "G", 6}}},
        {". and ..",
         "drwxr-xr-x 2 ftp ftp 512 Jan 12 10:15 .\ndrwxr-xr-x 2 ftp ftp 512 Jan 12 10:15 ..\n",
         {{1, 0, ".", 512}, {1, 0, "..", 512}}},
        {"DOS layout", "01-21-99  03:45PM       <DIR>          pub\n", {{1, 0, "pub", 0}}},
        {"no group column", "-rw-r--r--   1 ftp   4096 Jan 12 10:15 notes.txt\n", {{0, 0, "notes.txt", 4096}}},
        {"no group column keeps a name's every word",
         "drwxr-xr-x   2 ftp   512 Jan 12 10:15 my pub\n",
         {{1, 0, "my pub", 512}}},
        {"trailing spaces on a short line", "a b  \n", {{0, 0, "", 0}}},
        {"trailing spaces stay in a long name", "-rw-r--r-- 1 ftp ftp 1 Jan 12 1999 x  \n", {{0, 0, "x  ", 1}}},
        {"empty line", "\n", {{0, 0, "", 0}}},
        {"text behind the last LF is not read", "-rw-r--r-- 1 a b 9 Jan 1 2000 kept\ndrwx lost", {{0, 0, "kept", 9}}},
        {"empty listing", "", {}},
        {"no LF at all", "drwxr-xr-x 2 ftp ftp 512 Jan 12 10:15 pub", {}},
        {"CR LF line ends",
         "drwxr-xr-x   2 ftp  ftp   512 Jan 12 10:15 pub\r\n"
         "-rw-r--r--   1 ftp  ftp   4096 Jan 12  1999 read me.txt\r\n",
         {{1, 0, "pub", 512}, {0, 0, "read me.txt", 4096}}},
        {"only one CR goes with the LF", "a b\r\r\n\r\n", {{0, 0, "b\r", 0}, {0, 0, "", 0}}},
        {"size past 2^31",
         "-rw-r--r--   1 ftp  ftp   3221225472 Jan 12  1999 big.iso\n",
         {{0, 0, "big.iso", 3221225472}}},
        {"size past 2^63 is held at the limit",
         "-rw-r--r-- 1 ftp ftp 99999999999999999999 Jan 12 1999 huge\n",
         {{0, 0, "huge", int64Max}}},
        {"signed size, text behind the digits ignored",
         "- 1 a b -12kB c d e n\n+ 1 a b +7x c d e m\n",
         {{0, 0, "n", -12}, {0, 0, "m", 7}}},
        {"a tab is part of a field", "-rw-r--r-- 1 ftp ftp 10\t5 Jan 12 1999 tab\tname\n", {{0, 0, "tab\tname", 10}}},
        {"leading space: the kind is the first character's, the rest is read from the date",
         " drwxr-xr-x   2 ftp  ftp   512 Jan 12 10:15 pub\n",
         {{0, 0, "pub", 512}}},
        {"a short line without a date is read by position", "a b c d 17\n", {{0, 0, "17", 17}}},
        {"the listing ends at a NUL", QByteArray("a b\n\0c d\n", 9), {{0, 0, "b", 0}}},
        {"8-bit names are kept as bytes", "-rw-r--r-- 1 a b 3 Jan 1 2000 caf\xe9 \xff\n", {{0, 0, "caf\xe9 \xff", 3}}},
    };
    for (const ListingCase& row : cases) {
        const ListingLines lines = SplitListing(row.listing);
        // Every line here gives an entry, even an empty one, so the line count and the number of
        // entries must agree.
        EXPECT_EQ(lines.lineCount, static_cast<qsizetype>(row.entries.size())) << row.what;
        expectEntries(lines.entries, row.entries, row.what);
    }
}

// Lines that real servers send, taken from the test corpora of other listing readers (FileZilla's
// directory parser test, curl's simulated FTP folders, Apache Commons Net's parser tests, the
// Mozilla FTP listing test) and from the listings of the servers in this project's tests.
TEST(ListingParser, ReadsTheLinesRealServersSend)
{
    // Owner and group may have any number of words because the size is found from the date: in "4
    // maxm Domain Users 512 Oct 2 10:59" the fifth field is "Users", yet the size is 512. A comma
    // means different things by layout: "9,730" in a DOS line is 9730, while "109,767" in a Unix
    // line is a device's pair of numbers and gives 0. One space after a Unix date separates and
    // further ones belong to the name, so three spaces before "zxbox" leave two; in DOS lines and
    // those with rights in square brackets, the padding is dropped.
    expectLines({
        // DOS layout (IIS, Windows CE and the servers imitating them), decided line by line
        {"IIS folder, 2-digit year, 12-hour time", "12-15-26  03:04PM       <DIR>          docs", {1, 0, "docs", 0}},
        {"4-digit year, 24-hour time, size with a thousands separator",
         "01-02-2026  11:00          1,234 file.txt",
         {0, 0, "file.txt", 1234}},
        {"name with spaces",
         "04-27-00  12:09PM       <DIR>          16-dos-dateambiguous dir",
         {1, 0, "16-dos-dateambiguous dir", 0}},
        {"file",
         "04-06-00  03:47PM                  589 17-dos-dateambiguous file",
         {0, 0, "17-dos-dateambiguous file", 589}},
        {"year first", "2002-09-02  18:48       <DIR>          18-dos-longyear dir", {1, 0, "18-dos-longyear dir", 0}},
        {"year first, grouped size",
         "2002-09-02  19:06                9,730 19-dos-longyear file",
         {0, 0, "19-dos-longyear file", 9730}},
        {"4-digit year, AM", "05-26-1995  10:57AM               143712 $LDR$", {0, 0, "$LDR$", 143712}},
        {"Windows CE 24-hour folder", "12-05-96  17:03         <DIR>          absoft2", {1, 0, "absoft2", 0}},
        {"Windows CE 24-hour file",
         "09-13-10  13:08                   23 Control Panel.lnk",
         {0, 0, "Control Panel.lnk", 23}},
        {"size past 32 bits, name beginning with digits",
         "05-22-97  12:08AM                  5000000000 10 years and under",
         {0, 0, "10 years and under", 5000000000}},
        {"folder name after more spaces than usual",
         "12-03-96  06:38PM       <DIR>           10 years and under",
         {1, 0, "10 years and under", 0}},
        {"curl's simulated DOS folder", "04-27-10  05:12AM       <DIR>          .", {1, 0, ".", 0}},
        {"curl's simulated DOS file", "04-27-10  11:01AM                   35 file.txt", {0, 0, "file.txt", 35}},
        {"AM or PM in a field of its own", "01-21-99  03:45 pm       <DIR>          pub", {1, 0, "pub", 0}},

        // Unix long listings
        {"complete line",
         "dr-xr-xr-x   2 root     other        512 Apr  8  1994 01-unix-std dir",
         {1, 0, "01-unix-std dir", 512}},
        {"no group column",
         "dr-xr-xr-x   2 root                  512 Apr  8  1994 03-unix-nogroup dir",
         {1, 0, "03-unix-nogroup dir", 512}},
        {"no group column, numeric owner", "-rw-r--r--   1 1        3518644 May 25 12:12 std", {0, 0, "std", 3518644}},
        {"no owner or group column",
         "-r--r--r-- 0125039 12 Nov 11 2005 53-noownergroup file",
         {0, 0, "53-noownergroup file", 12}},
        {"group with a space", "drwx------ 4 maxm Domain Users 512 Oct 2 10:59 .metadata", {1, 0, ".metadata", 512}},
        {"owner and group with spaces, size past 32 bits",
         "-rwxr-xr-x   2 user     my group 500        5000000000 Mar  2 15:13 zxbox",
         {0, 0, "zxbox", 5000000000}},
        {"group with many spaces",
         "-rw-r--r--   1 ftp      group with spaces in it as allowed in cygwin see bug 38634"
         "   83853 Jan 22  2001 zxJDBC-1.2.4.tar.gz",
         {0, 0, "zxJDBC-1.2.4.tar.gz", 83853}},
        {"link count glued to the permissions",
         "drwxr-x---+1464 chrism   chrism     41472 Feb 25 13:17 20090225",
         {1, 0, "20090225", 41472}},
        {"FreeBSD device", "crw-r----- 1 root kmem 0, 27 Jan 30 11:42 kmem", {0, 0, "kmem", 0}},
        {"Solaris device",
         "crw-------   1 root     sys      109,767 Jul  2  2004 pci@1c,600000:devctl",
         {0, 0, "pci@1c,600000:devctl", 0}},
        {"name beginning with spaces",
         "drwxr-xr-x   2 john smith     group         4096 Mar  2 15:13   zxbox",
         {1, 0, "  zxbox", 4096}},
        {"name beginning with a space, complete line",
         "-rw-rw-r--    1 500      500             0 Jan 01  2000  file2",
         {0, 0, " file2", 0}},
        {"name ending in spaces",
         "drwxr-xr-x   2 john smith     group         4096 Mar  2 15:13 zxbox     ",
         {1, 0, "zxbox     ", 4096}},
        {"name with a year in it",
         "-rw-r--r--   1 ftpuser  ftpusers 12414535 Mar 17 11:07 test 1999 abc.pdf",
         {0, 0, "test 1999 abc.pdf", 12414535}},
        {"ISO date",
         "-rw-r--r--   1 root     other        531 2005-06-07 21:22 07-unix-date file",
         {0, 0, "07-unix-date file", 531}},
        {"hour in one digit", "drwxrwxrwx    4 ftp-default ftp-default   20480 Apr 27  5:12 .", {1, 0, ".", 20480}},
        {"sticky folder",
         "d--S--S--t    1 ftp-default ftp-default    4096 May  4  4:31 chmod4",
         {1, 0, "chmod4", 4096}},
        {"link",
         "lrwxrwxrwx    1 ftp-default ftp-default       0 Jan  6  4:42 link -> file.txt",
         {0, 1, "link -> file.txt", 0}},
        {"midnight as 24:00",
         "-rw-------      1  99999999 0              3 Apr   4 24:00 alternate_midnight",
         {0, 0, "alternate_midnight", 3}},
        {"NetWare folder, name after padding",
         "d [R----F--] supervisor            512       Jan 16 18:53    09-netware dir",
         {1, 0, "09-netware dir", 512}},
        {"NetWare file",
         "- [R----F--] rhesus             214059       Oct 20 15:27    10-netware file",
         {0, 0, "10-netware file", 214059}},
        {"Hellsoft", "-[RWCEMFA] supervisor         214059       Jan 01  2000     file2", {0, 0, "file2", 214059}},
        {"ProFTPD", "drwxr-xr-x   2 mate     root         4096 Dec 16 03:00 pub", {1, 0, "pub", 4096}},
        {"Pure-FTPd, numeric owner",
         "-rw-r--r--    1 65534      nogroup        100000 Dec 16 03:02 up.bin",
         {0, 0, "up.bin", 100000}},
        // Without a date the fields' positions decide, as always.
        {"numeric month",
         "-rw-r--r--   1 root     other        531 3 29 03:26 02-unix-std file",
         {0, 0, "02-unix-std file", 531}},
        {"day before month",
         "drwxrwxrwx   1 0        0               0 29 Jul 02:27 2014 Invoices",
         {1, 0, "2014 Invoices", 0}},
    });
}

// Mixes DOS, Unix and total lines in one listing, so a parser that settled on a layout from the
// first line would fail.
TEST(ListingParser, DecidesEachLineOnItsOwnAndSkipsTotalLines)
{
    // A total line is the word, in any case, and one number, with trailing spaces allowed. The
    // last line has a third word, so it is read as an entry: its last field "blocks" becomes the
    // name, and with no fifth field the size is 0.
    const QByteArray listing = "total 12\r\n"
                               "12-15-26  03:04PM       <DIR>          docs\r\n"
                               "-rw-r--r--   1 ftp      ftp          4096 Jan 12  1999 read me.txt\r\n"
                               "TOTAL 0  \r\n"
                               "01-02-2026  11:00          1,234 file.txt\r\n"
                               "total 12 blocks\r\n";
    const ListingLines lines = SplitListing(listing);
    // Skipped total lines still count: six lines, but only four entries.
    EXPECT_EQ(lines.lineCount, 6);
    expectEntries(lines.entries,
                  {{1, 0, "docs", 0}, {0, 0, "read me.txt", 4096}, {0, 0, "file.txt", 1234}, {0, 0, "blocks", 0}},
                  "mixed listing");
}

// Each row breaks one part of the DOS layout. The line is then not rejected but read as a Unix
// line, whose first character, a digit, makes it neither folder nor link, even where <DIR> stands
// in it.
TEST(ListingParser, ALineThatOnlyLooksLikeDosIsReadAsUnix)
{
    // None of these lines has a Unix date or a fifth field, so the size is 0 and the last field is
    // the name. In the first row that last field is "<DIR>" itself.
    expectLines({
        {"no name", "12-15-26  03:04PM       <DIR>", {0, 0, "<DIR>", 0}},
        {"no time", "12-15-26  yesterday       <DIR>          docs", {0, 0, "docs", 0}},
        {"month past 31", "12-32-26  03:04PM       <DIR>          docs", {0, 0, "docs", 0}},
        {"three-digit year", "12-15-126  03:04PM       <DIR>          docs", {0, 0, "docs", 0}},
        {"mixed separators", "12-15/26  03:04PM       <DIR>          docs", {0, 0, "docs", 0}},
        {"size with a letter", "12-15-26  03:04PM       12k          docs", {0, 0, "docs", 0}},
        {"size ending in a separator", "12-15-26  03:04PM       1,          docs", {0, 0, "docs", 0}},
        {"minutes past 59", "12-15-26  03:64PM       <DIR>          docs", {0, 0, "docs", 0}},
    });
}

TEST(ListingParser, DosSizesAre64Bit)
{
    const std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
    // 6442450944 is 6 * 2^30, more than 32 bits can hold: cut to 32 bits it would be 2147483648.
    // Commas here and dots in the next line both group thousands.
    EXPECT_EQ(ParseListLine("01-02-2026  11:00   6,442,450,944 disk.img")->size, 6442450944);
    EXPECT_EQ(ParseListLine("01-02-2026  11:00   6.442.450.944 disk.img")->size, 6442450944);
    // Twenty nines are more than 2^63 - 1, so the size stops at the limit instead of wrapping
    // round.
    EXPECT_EQ(ParseListLine("01-02-2026  11:00   99999999999999999999 huge")->size, int64Max);
}

// In this style the kind and size come from the facts, never from the first character or the
// position of a field.
TEST(ListingParser, ReadsMachineListingsByTheirFacts)
{
    const std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
    // The name is everything after the first space, so "size=1; a;b=c.txt" keeps its semicolon and
    // a second space starts the name. A line with no space, or nothing behind it, gives no entry;
    // neither do the types cdir and pdir. An unknown or missing type gives a plain file, and a
    // size that is no number gives 0, as does "Sizd", which is not taken for "Size". The UTF-8
    // name is split into two literals because a hex escape takes in all hex digits after it, and
    // the "e" of "e.txt" is one.
    const ListingCase cases[] = {
        {"pyftpdlib",
         "type=dir;size=4096;modify=20260102110000;perm=elcmfd;unique=803g1; sub folder\r\n"
         "type=file;size=5;modify=20260102110000;perm=radfw;unique=803g2; a name  with spaces.txt\r\n",
         {{1, 0, "sub folder", 4096}, {0, 0, "a name  with spaces.txt", 5}}},
        {"ProFTPD, its folder and parent left out",
         "modify=20260102110000;perm=flcdmpe;type=cdir;unique=FD01U2;UNIX.group=0;UNIX.mode=0755; .\r\n"
         "modify=20260102110000;perm=flcdmpe;type=pdir;unique=FD01U1;UNIX.group=0;UNIX.mode=0755; ..\r\n"
         "modify=20260102110000;perm=adfrw;size=1234;type=file;unique=FD01U3;UNIX.mode=0644; readme.txt\r\n",
         {{0, 0, "readme.txt", 1234}}},
        {"facts in any case, a link",
         "Type=DIR;Sizd=512; Docs\nTYPE=OS.unix=slink:/etc;Size=4; etc\ntype=OS.unix=symlink;size=3; lib\n",
         {{1, 0, "Docs", 0}, {0, 1, "etc", 4}, {0, 1, "lib", 3}}},
        {"names exactly: spaces, semicolons, UTF-8",
         "type=file;size=3;  two leading spaces \r\ntype=file;size=1; a;b=c.txt\r\n"
         "type=file;size=2; Gr\xc3\xbc\xc3\x9f"
         "e.txt\r\n",
         {{0, 0, " two leading spaces ", 3},
          {0, 0, "a;b=c.txt", 1},
          {0, 0,
           "Gr\xc3\xbc\xc3\x9f"
           "e.txt",
           2}}},
        {"no facts, odd facts, odd sizes",
         " only a name\nsize=abc;type=file; no size\nsize=99999999999999999999; huge\nperm;type=weird; other\n",
         {{0, 0, "only a name", 0}, {0, 0, "no size", 0}, {0, 0, "huge", int64Max}, {0, 0, "other", 0}}},
        {"lines without a name list nothing", "type=file;size=3\ntype=file;size=3; \ntype=file;size=3;glued\n\n", {}},
    };
    for (const ListingCase& c : cases) {
        const ListingLines lines = SplitListing(c.listing, ListingStyle::Machine);
        // Counted from the text, not from the entries, since lines that list nothing are still
        // lines: the ProFTPD row has three lines and one entry.
        EXPECT_EQ(lines.lineCount, c.listing.count('\n')) << c.what;
        expectEntries(lines.entries, c.entries, c.what);
    }
    // The same lines in a long listing are not taken for facts.
    EXPECT_EQ(ParseListLine("type=dir;size=4096; sub folder")->isFolder, 0);
}

// Covers both the byte and the UTF-16 form of CountChar, with views that hold a NUL and with an
// empty one.
TEST(ListingParser, CountsCharactersUpToTheFirstNul)
{
    EXPECT_EQ(CountChar(QByteArrayView("a\nb\n\nc"), '\n'), 3);
    // The length of 4 keeps the LF behind the NUL inside the view, so a count of 1 shows that
    // counting stopped there. The temporary QByteArray lives until the call is done, so the view
    // into it stays valid.
    EXPECT_EQ(CountChar(QByteArrayView(QByteArray("a\n\0\n", 4)), '\n'), 1);
    // A default view has a null data pointer and must count as empty.
    EXPECT_EQ(CountChar(QByteArrayView(), '\n'), 0);
    EXPECT_EQ(CountChar(QStringView(u"230-a\n230 b\n"), u'\n'), 2);
    // Five UTF-16 units: the first LF counts, the one behind the NUL does not.
    EXPECT_EQ(CountChar(QStringView(u"a\nb\0\n", 5), u'\n'), 1);
}

} // namespace
