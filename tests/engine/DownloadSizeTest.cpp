// With extensions on, a download in binary mode asks the server for the file's size (SIZE)
// where FEAT offers it: the progress counts towards that size, and a download whose bytes fall
// short of it is not complete, however well the server says it went; the older file stays. More
// bytes than named are a file that grew since it was asked about: the download is whole. A server that cannot tell the size leaves the download unchecked, as before; so
// does ASCII mode, whose bytes SIZE does not count. At the default setting nothing of it
// reaches the wire.

#include "ScriptedSession.h"

#include "engine/FtpMessages.h"
#include "resources/StringIds.h"
#include "support/CaseNames.h"

#include <ostream>

namespace {

const QByteArray Retr = "RETR /big.bin";
const QJsonObject Features = rule("FEAT", {send("211-Features:\r\n REST STREAM\r\n SIZE\r\n211 End\r\n")});
const QJsonObject SizeOfBigBin = rule("SIZE", {send("213 4194304\r\n")});

// RETR answered with the first `bytes` of the file and a 226 as if all had gone well.
QJsonObject retrSending(int bytes)
{
    return rule("RETR", {send("150 Here it comes.\r\n"), Connect, sendData(bytes), CloseData,
                         send("226 Transfer complete.\r\n")});
}

struct SizeCase {
    const char* name;
    bool extensions;
    bool binary;
    QJsonArray rules;
    QList<QByteArray> wire; // from the download's TYPE on
    qint64 sent;            // the bytes the server sends
    qint64 total;           // the size the progress counts towards
    bool complete;
};

void PrintTo(const SizeCase& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<SizeCase> sizeCases()
{
    const QList<QByteArray> sized{"TYPE I", "SIZE /big.bin", AnyPort, Retr};
    return {
        {"whole at the size named", true, true, {Features, SizeOfBigBin}, sized, FileSize, FileSize, true},
        {"short of the size named",
         true,
         true,
         {Features, SizeOfBigBin, retrSending(FileSize - 1)},
         sized,
         FileSize - 1,
         FileSize,
         false},
        {"past the size named: the file grew",
         true,
         true,
         {Features, rule("SIZE", {send("213 4194303\r\n")})},
         sized,
         FileSize,
         FileSize - 1,
         true},
        {"size refused, unchecked",
         true,
         true,
         {Features, rule("SIZE", {send("550 Could not get file size.\r\n")}), retrSending(1000)},
         sized,
         1000,
         0,
         true},
        {"ASCII mode, no size asked",
         true,
         false,
         {Features, SizeOfBigBin, retrSending(1000)},
         {"TYPE A", AnyPort, Retr},
         1000,
         0,
         true},
        {"extensions off, though offered",
         false,
         true,
         {Features, SizeOfBigBin, retrSending(1000)},
         {"TYPE I", AnyPort, Retr},
         1000,
         0,
         true},
    };
}

class DownloadSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(DownloadSize, CompleteOnlyWhenTheSizeTheServerNamedArrived)
{
    const SizeCase& c = GetParam();
    ScriptedSession session(c.rules);
    session.rig.settings.UseExtensions = c.extensions ? 1 : 0;
    session.selection.name_ = QStringLiteral("big.bin"); // listed without a size
    session.rig.document.ImageMode = c.binary ? 1 : 0;
    const QString local = session.rig.device.device().root() + QStringLiteral("/big.bin");
    ASSERT_TRUE(writeFileContents(local, "the older file"));
    ASSERT_TRUE(session.rig.connect());

    session.rig.document.OnDownload();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return session.rig.view.count(WM_FTP_TRANSFER_DONE) > 0 || session.rig.status.showedId(IDS_ABORTED); },
        Patience));
    ASSERT_TRUE(session.rig.waitIdle());
    EXPECT_EQ(session.rig.view.count(WM_FTP_TRANSFER_DONE), c.complete ? 1 : 0);
    EXPECT_EQ(session.rig.status.showedId(IDS_ABORTED), !c.complete);
    if (c.complete)
        EXPECT_TRUE(fileContents(local) == ScriptedFtpServer::patternBytes(c.sent));
    else
        EXPECT_EQ(fileContents(local), "the older file");
    EXPECT_EQ(session.rig.partialSize(session.rig.device.device().root()), -1);
    const QString progress = QStringLiteral("big.bin: %1 of %2 Bytes.").arg(c.sent).arg(c.total);
    EXPECT_GT(std::ranges::count(session.rig.status.texts(), progress), 0);

    QList<QByteArray> wire{"USER user", "PASS secret"};
    if (c.extensions)
        wire.append("FEAT");
    EXPECT_EQ(normalised(session.server.commands()), wire + c.wire);
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadSize, ::testing::ValuesIn(sizeCases()),
                         [](const ::testing::TestParamInfo<SizeCase>& info) { return testNameOf(info.param.name); });

} // namespace
