/*
 * Checks how a stream of bytes is cut into whole server replies. The table cases are fed to a
 * ReplyReader in pieces of several sizes and must give the same replies each time, since the
 * network may split the bytes anywhere. Further tests cover the size bounds, after which a reader
 * stays silent, and the reading of the reply code.
 */
#include "engine/ReplyReader.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// The replies are the complete ones only, with their line ends kept; bytes still waiting at the
// end of the input are not listed.
struct ReplyCase {
    const char* name;
    QByteArray bytes;
    std::vector<QByteArray> replies;
};

void PrintTo(const ReplyCase& c, std::ostream* out)
{
    *out << c.name;
}

// Feeds `bytes` in pieces of `pieceSize` (all at once for 0) and collects the replies.
std::vector<QByteArray> readInPieces(const QByteArray& bytes, qsizetype pieceSize)
{
    // One reader takes all the pieces, because it has to keep an unfinished reply between calls.
    ReplyReader reader;
    std::vector<QByteArray> replies;
    const qsizetype step = pieceSize == 0 ? std::max<qsizetype>(bytes.size(), 1) : pieceSize;
    for (qsizetype at = 0; at < bytes.size(); at += step) {
        const QByteArray piece = bytes.mid(at, step);
        for (QByteArray& reply : reader.feed(piece.constData(), static_cast<std::size_t>(piece.size())))
            replies.push_back(std::move(reply));
    }
    return replies;
}

// A reply opened by a code and a hyphen ends at the line that has the same code followed by a
// space or the line end, so "2260 odd" and "200 not the end" stay inside.
const ReplyCase kCases[] = {
    {"one line", "200 Type set to A.\r\n", {"200 Type set to A.\r\n"}},
    {"bare line feed", "257 \"/\" is the current directory\n", {"257 \"/\" is the current directory\n"}},
    {"two replies joined", "200 PORT ok.\r\n150 Opening.\r\n", {"200 PORT ok.\r\n", "150 Opening.\r\n"}},
    {"no line end yet", "220 Welc", {}},
    {"text behind the last line feed waits", "226 Done.\r\n250 CW", {"226 Done.\r\n"}},
    {"multi-line reply stays whole",
     "230-Welcome\r\n  to the archive\r\n230 Ready\r\n",
     {"230-Welcome\r\n  to the archive\r\n230 Ready\r\n"}},
    {"continuation lines with code and hyphen",
     "220-Welcome\r\n220-Hello\r\n220 Ready\r\n",
     {"220-Welcome\r\n220-Hello\r\n220 Ready\r\n"}},
    {"another code inside does not close it",
     "250-Folder message\r\n200 not the end\r\n250 CWD ok.\r\n226 Transfer done.\r\n",
     {"250-Folder message\r\n200 not the end\r\n250 CWD ok.\r\n", "226 Transfer done.\r\n"}},
    {"line without a code is a reply of its own", "hello\r\n", {"hello\r\n"}},
    {"the code alone closes", "226-Stats\r\n226\r\n250 Next.\r\n", {"226-Stats\r\n226\r\n", "250 Next.\r\n"}},
    {"the code with more digits does not close",
     "226-Stats\r\n2260 odd\r\n226 Done\r\n",
     {"226-Stats\r\n2260 odd\r\n226 Done\r\n"}},
};

class ReplyReaderTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyReaderTest, GivesTheSameRepliesHoweverTheBytesAreSplit)
{
    const ReplyCase& c = GetParam();
    // Pieces of one byte split every code and every CR LF pair; 0 is the undivided run to compare
    // with.
    for (const qsizetype pieceSize : {0, 1, 2, 3, 5, 7}) {
        SCOPED_TRACE(pieceSize);
        EXPECT_EQ(readInPieces(c.bytes, pieceSize), c.replies);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplyReaderTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReplyCase>& info) { return testNameOf(info.param.name); });

// Past a bound the reader gives up on the server: nothing more is handed out, so that a server
// sending without end cannot keep the client reading.
TEST(ReplyReaderBounds, ALineOrAReplyPastItsBoundEndsTheReading)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QByteArray endlessReply = "250-start\r\n";
    // Every line added has the hyphen form, so the reply stays open while it grows past MaxReply.
    while (endlessReply.size() <= ReplyReader::MaxReply)
        endlessReply += "250-more of the folder message\r\n";
    const Case cases[] = {{"a line without end", "200 " + QByteArray(ReplyReader::MaxLine, 'x')},
                          {"a reply that never closes", endlessReply}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplyReader reader;
        // The oversized part sits between two well-formed replies: the one before it is still
        // handed out, the one after it is lost.
        const QByteArray bytes = "200 First.\r\n" + c.bytes + "\r\n250 Later.\r\n";
        const std::vector<QByteArray> replies = reader.feed(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        EXPECT_EQ(replies, std::vector<QByteArray>{"200 First.\r\n"});
        EXPECT_TRUE(reader.overflowed());
        // The overflow lasts: a good reply in a later call gives nothing either.
        EXPECT_TRUE(reader.feed("226 Done.\r\n", 11).empty());
    }
}

TEST(ReplyReaderCode, ReadsThreeLeadingDigits)
{
    EXPECT_EQ(ReplyReader::codeOf("230 Logged in.\r\n"), 230);
    // Only the start of the line counts, so the 230 further on is ignored.
    EXPECT_EQ(ReplyReader::codeOf("530 Login incorrect; 230 is not here\r\n"), 530);
    EXPECT_EQ(ReplyReader::codeOf("2x0 odd\r\n"), -1);
    EXPECT_EQ(ReplyReader::codeOf(""), -1);
}

} // namespace
