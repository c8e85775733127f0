/*
 * Runs ReadReceivedReply, SentLogLine and ReplyCode over tables of input and expected output. A
 * received reply yields two results, compared separately: the lines shown in the log and the lines
 * that trigger actions. In a multi-line reply the log gets the text of the whole block or one
 * summary line, while the action lines get the closing line alone. The expectations are non-fatal
 * and print the row's name or input, so one failing row does not hide the rows after it.
 */
#include "views/ReplyLog.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <limits>

namespace {

QStringList texts(const std::vector<LogLine>& lines)
{
    QStringList result;
    for (const LogLine& line : lines)
        result.append(line.text);
    return result;
}

// Action lines are raw bytes where log lines hold QString, so this overload decodes them as UTF-8
// to let both be compared as QStringList.
QStringList texts(const std::vector<QByteArray>& lines)
{
    QStringList result;
    for (const QByteArray& line : lines)
        result.append(QString::fromUtf8(line));
    return result;
}

struct ReplyCase {
    const char* name;
    QByteArray reply;
    // Replaces the log lines of a multi-line reply with one summary line; single-line replies and
    // the action lines come out the same either way.
    bool omitDrivel;
    QStringList logged;
    QStringList actions;
};

// Opening line, continuation without a code, closing line. The log puts the code and a space
// before the continuation, so its own two spaces make three: "230   to the archive".
const QByteArray Welcome = "230-Welcome\r\n  to the archive\r\n230 Ready\r\n";

TEST(ReplyLog, ReadsOneReplyIntoLogLinesAndActionLines)
{
    // A hyphen in fourth place opens a multi-line reply whatever precedes it: "xy -" is logged as
    // "xy  ", the hyphen turned into a space, and gives no action because no closing line follows.
    // Text without a final LF yields nothing, as with "ab-".
    const ReplyCase cases[] = {
        {"single line", "226 Transfer complete\r\n", false, {"226 Transfer complete"}, {"226 Transfer complete"}},
        {"LF alone ends a line too", "550 No such file\n", false, {"550 No such file"}, {"550 No such file"}},
        {"single line with OmitDrivel", "200 OK\r\n", true, {"200 OK"}, {"200 OK"}},
        {"every complete line counts",
         "200 OK\r\n150 Opening\r\n",
         false,
         {"200 OK", "150 Opening"},
         {"200 OK", "150 Opening"}},
        {"text behind the last LF is ignored", "200 OK\r\n22", false, {"200 OK"}, {"200 OK"}},
        {"no LF, nothing", "220 Hello", false, {}, {}},
        {"multi-line", Welcome, false, {"230 Welcome", "230   to the archive", "230 Ready"}, {"230 Ready"}},
        {"multi-line with OmitDrivel", Welcome, true, {"230 (Verbose drivel omitted)"}, {"230 Ready"}},
        {"continuation lines repeating the code",
         "220-Welcome\r\n220-Hello\r\n220 Ready\r\n",
         false,
         {"220 Welcome", "220 Hello", "220 Ready"},
         {"220 Ready"}},
        {"a folder change confirmed by a multi-line 250",
         "250-This folder holds mirrors.\r\n250-\r\n250 CWD command successful.\r\n",
         false,
         {"250 This folder holds mirrors.", "250 ", "250 CWD command successful."},
         {"250 CWD command successful."}},
        {"the same with OmitDrivel",
         "250-This folder holds mirrors.\r\n250 CWD command successful.\r\n",
         true,
         {"250 (Verbose drivel omitted)"},
         {"250 CWD command successful."}},
        {"a closing line of the code alone",
         "211-Features\r\n MDTM\r\n211\r\n",
         false,
         {"211 Features", "211  MDTM", "211"},
         {"211"}},
        {"without its closing line no action runs", "220-Hello\r\n  more\r\n", false, {"220 Hello", "220   more"}, {}},
        {"a lone first line runs no action", "220-Hello\r\n", false, {"220 Hello"}, {}},
        {"empty", "", false, {}, {}},
        {"an empty line", "\r\n", false, {""}, {""}},
        {"short text", "2\n", false, {"2"}, {"2"}},
        {"a hyphen and nothing more", "ab-", false, {}, {}},
        {"a hyphen at the fourth place of an odd text", "xy -\n", false, {"xy  "}, {}},
    };
    for (const ReplyCase& row : cases) {
        const ReceivedReply read = ReadReceivedReply(row.reply, row.omitDrivel);
        EXPECT_EQ(texts(read.lines), row.logged) << row.name;
        EXPECT_EQ(texts(read.actionLines), row.actions) << row.name;
        for (const LogLine& line : read.lines)
            EXPECT_FALSE(line.sent) << row.name;
    }
}

TEST(ReplyLog, SentLinesLoseTheirLineEnd)
{
    // Only the line end is removed, and a command without one passes unchanged. The bytes c3 a9
    // must arrive as one character, which shows the command is decoded as UTF-8.
    const std::pair<QByteArray, QString> cases[] = {
        {"USER anna\r\n", "USER anna"},
        {"LIST\n", "LIST"},
        {"PASS ********\r\n", "PASS ********"},
        {"NOOP", "NOOP"},
        {"", ""},
        {"STOR caf\xc3\xa9.txt\r\n", QString::fromUtf8("STOR caf\xc3\xa9.txt")},
    };
    for (const auto& [commandLine, text] : cases) {
        const LogLine line = SentLogLine(commandLine);
        EXPECT_TRUE(line.sent) << commandLine.constData();
        EXPECT_EQ(line.text, text) << commandLine.constData();
    }
}

TEST(ReplyLog, ReplyCodeIsTheLeadingNumber)
{
    // Leading blanks and a sign directly before the digits are accepted, and reading stops at the
    // first non-digit, so "230-Welcome" gives 230. Without a number the result is 0, as for "- 5",
    // where a space parts sign and digit. A number too large for int is held at the maximum
    // instead of wrapping.
    const std::pair<QByteArray, int> cases[] = {
        {"226 Transfer complete", 226},
        {"257 \"/pub\" is the current directory", 257},
        {" \t150 Opening", 150},
        {"+200 OK", 200},
        {"-5", -5},
        {"230-Welcome", 230},
        {"Welcome", 0},
        {"", 0},
        {"- 5", 0},
        {"99999999999999999999", std::numeric_limits<int>::max()},
    };
    for (const auto& [line, code] : cases)
        EXPECT_EQ(ReplyCode(line), code) << line.constData();
}

} // namespace
