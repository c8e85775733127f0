/*
 * Checks, without a server or a session, the pure functions that decide whether a download may
 * resume. Reply texts go in as literals: a FEAT reply becomes four feature flags, and 213 replies
 * become a size or a time in seconds since 1970. Those facts are what the offset rule weighs
 * against the length of a partial file, and the tag tells one remote file's part from another's.
 * No state is shared, so the tests can run in any order.
 */
#include "engine/ServerFeatures.h"
#include "engine/ResumeDecision.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerFeatures, AreReadFromTheLinesOfAPositiveFeatReply)
{
    // One row: the raw reply, then the flags expected from it in the order the initialisers below
    // rely on.
    struct Case {
        const char* reply;
        bool machineListing, utf8, size, modificationTime;
    };
    const Case cases[] = {
        // pyftpdlib
        {"211-Features supported:\r\n EPRT\r\n EPSV\r\n MDTM\r\n MFMT\r\n"
         " MLST type*;perm*;size*;modify*;unique*;unix.mode;unix.uid;unix.gid;\r\n REST STREAM\r\n SIZE\r\n"
         " TVFS\r\n UTF8\r\n211 End FEAT.\r\n",
         true, true, true, true},
        // vsftpd: no machine listings, no UTF8 unless its file system is said to be UTF-8
        {"211-Features:\r\n EPRT\r\n EPSV\r\n MDTM\r\n PASV\r\n REST STREAM\r\n SIZE\r\n TVFS\r\n211 End\r\n", false,
         false, true, true},
        // names in any case, lines without their leading space, LF alone
        {"211-Extensions supported:\nmlsd\n utf8\n211 END\n", true, true, false, false},
        // a feature named only on the first or the closing line is not offered
        {"211-MLST\r\n SIZE\r\n211 UTF8\r\n", false, false, true, false},
        {"211 No features.\r\n", false, false, false, false},
        {"500 Unknown command.\r\n", false, false, false, false},
        {"502-MLST\r\n UTF8\r\n502 Not implemented.\r\n", false, false, false, false},
        {"", false, false, false, false},
    };
    // The reply is streamed into each expectation because all rows share this loop, and a failure
    // would otherwise not say which row it came from.
    for (const Case& c : cases) {
        const ServerFeatures features = ServerFeatures::fromReply(c.reply);
        EXPECT_EQ(features.machineListing, c.machineListing) << c.reply;
        EXPECT_EQ(features.utf8, c.utf8) << c.reply;
        EXPECT_EQ(features.size, c.size) << c.reply;
        EXPECT_EQ(features.modificationTime, c.modificationTime) << c.reply;
    }
}

TEST(ResumeDecision, SizesAndTimesOfFileStatusReplies)
{
    EXPECT_EQ(RemoteSize("213 1234\r\n"), 1234u);
    EXPECT_EQ(RemoteSize("213 0\r\n"), 0u);
    // Does not fit in 32 bits (the limit is 4294967295), so a narrower size type would fail here.
    EXPECT_EQ(RemoteSize("213 6000000000\r\n"), 6000000000u);
    // In turn: an error code, no digits, a sign, a trailing letter, a multi-line reply, no space
    // after the code, and nothing at all.
    for (const char* refused : {"550 Could not get file size.\r\n", "213 \r\n", "213 -5\r\n", "213 12a\r\n",
                                "213-1234\r\n213 End\r\n", "2131234\r\n", ""})
        EXPECT_FALSE(RemoteSize(refused)) << refused;

    EXPECT_EQ(RemoteModificationTime("213 19700101000001\r\n"), 1);
    // Read as UTC: 1767225600 is the start of 2026, plus 86400 for one day and 39600 for eleven
    // hours. A fraction of a second is dropped.
    EXPECT_EQ(RemoteModificationTime("213 20260102110000\r\n"), 1767351600);
    EXPECT_EQ(RemoteModificationTime("213 20260102110000.123\r\n"), 1767351600);
    // After the error code: too few digits, a month 13, and a letter in the last of the fourteen
    // places.
    for (const char* refused :
         {"550 No such file.\r\n", "213 2026010211\r\n", "213 20261302110000\r\n", "213 2026010211000x\r\n"})
        EXPECT_FALSE(RemoteModificationTime(refused)) << refused;
}

TEST(ResumeDecision, ResumesOnlyAPartShorterThanAnUnchangedFile)
{
    // The arguments are the part's length, the server's size and whether the file changed; 0 means
    // starting from the first byte.
    EXPECT_EQ(ResumeOffset(1000, 5000, false), 1000u);
    EXPECT_EQ(ResumeOffset(0, 5000, false), 0u);
    EXPECT_EQ(ResumeOffset(1000, 5000, true), 0u);  // the file changed since
    EXPECT_EQ(ResumeOffset(5000, 5000, false), 0u); // nothing left: a part that long is no part
    EXPECT_EQ(ResumeOffset(6000, 5000, false), 0u);
    EXPECT_EQ(ResumeOffset(1000, 0, false), 0u); // the size is not known
}

TEST(ResumeDecision, EachServerAccountAndPathHasAPartialFileOfItsOwn)
{
    const std::string tag = PartialFileTag(QStringLiteral("ftp.example.org"), 21, QStringLiteral("anna"), "/pub/a.bin");
    EXPECT_EQ(tag.size(), 16u);
    EXPECT_EQ(tag.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(tag, PartialFileTag(QStringLiteral("ftp.example.org"), 21, QStringLiteral("anna"), "/pub/a.bin"));
    // Each differs from the first tag's input in just one of host, port, user and path, so leaving
    // any of them out of the tag fails here.
    for (const std::string& other :
         {PartialFileTag(QStringLiteral("ftp.example.net"), 21, QStringLiteral("anna"), "/pub/a.bin"),
          PartialFileTag(QStringLiteral("ftp.example.org"), 2121, QStringLiteral("anna"), "/pub/a.bin"),
          PartialFileTag(QStringLiteral("ftp.example.org"), 21, QStringLiteral("bert"), "/pub/a.bin"),
          PartialFileTag(QStringLiteral("ftp.example.org"), 21, QStringLiteral("anna"), "/pub/b.bin")})
        EXPECT_NE(other, tag);
}

} // namespace
