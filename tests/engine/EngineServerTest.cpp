// The engine against real FTP servers: connect, log in, working folder, listings, folder
// changes, downloads and uploads, refusals, Stop and disconnect.

#include "ServerRigTest.h"

#include "resources/StringIds.h"
#include "support/FileContents.h"

#include <QFile>
#include <QTest>

namespace {

// gtest builds a new fixture for each test and server, so the message counts and listing indexes
// below start from nothing in every test.
class EngineServerTest : public ServerRigTest {};

// One session from login to disconnect. The listings pile up in the view, so index 0 is the
// working folder and index 1 is /pub, and each wait names the total expected so far.
TEST_P(EngineServerTest, ConnectsListsTheWorkingFolderChangesFolderAndDisconnects)
{
    ftpServer().write("readme.txt", "hello\n");
    ftpServer().write("pub/linux/kernel.tar", "tar");

    ASSERT_TRUE(m_rig.connect());
    EXPECT_TRUE(m_rig.document.IsConnected());
    EXPECT_EQ(m_rig.view.count(WM_FTP_CONNECTED), 1);
    EXPECT_TRUE(m_rig.status.showedId(IDS_CONNECTED));

    m_rig.document.RequestWorkingFolder(); // 257 → listing
    ASSERT_TRUE(m_rig.waitForListings(1));
    EXPECT_TRUE(m_rig.view.listings()[0].contains("readme.txt"));
    EXPECT_TRUE(m_rig.view.listings()[0].contains("pub"));

    m_rig.document.ChangeRemoteFolder(QStringLiteral("/pub")); // 250 → listing
    ASSERT_TRUE(m_rig.waitForListings(2));
    EXPECT_TRUE(m_rig.view.listings()[1].contains("linux"));
    EXPECT_FALSE(m_rig.view.listings()[1].contains("readme.txt"));
    ASSERT_TRUE(m_rig.waitIdle());

    m_rig.document.ToggleConnection();
    // Checked with no wait in between: ToggleConnection has to leave the document disconnected,
    // and the view told, before it returns.
    EXPECT_FALSE(m_rig.document.IsConnected());
    EXPECT_EQ(m_rig.view.count(WM_FTP_DISCONNECTED), 1);

    // Every line ends in CR LF; PORT names the control connection's own address and the data
    // ports follow each other.
    std::vector<QByteArray> ports;
    for (const QByteArray& line : m_rig.view.sentLines()) {
        EXPECT_TRUE(line.endsWith("\r\n")) << line.constData();
        if (line.startsWith("PORT "))
            ports.push_back(line);
    }
    // One PORT line for each of the two listings; the size is asserted first because both entries
    // are indexed below.
    ASSERT_EQ(ports.size(), 2u);
    const auto portOf = [](const QByteArray& line) {
        // Drops the five characters of "PORT " and splits the six numbers; the last two are the
        // high and low byte of the port. "PORT 127,0,0,1,78,32" gives 78 * 256 + 32 = 20000.
        const QList<QByteArray> parts = line.trimmed().mid(5).split(',');
        return parts[4].toInt() * 256 + parts[5].toInt();
    };
    EXPECT_TRUE(ports[0].startsWith("PORT 127,0,0,1,"));
    // The rig's constructor set NextDataPort to this value, so the first listing uses it and the
    // second uses the next one up.
    EXPECT_EQ(portOf(ports[0]), TestDataPort());
    EXPECT_EQ(portOf(ports[1]), portOf(ports[0]) + 1);
}

// Two logins on the same document, the first with a wrong password. The view's sent lines cover
// both attempts, so the masking is checked for a refused password as well as an accepted one.
TEST_P(EngineServerTest, LogsInOnlyWithTheRightPasswordAndMasksIt)
{
    m_rig.profile.Password = QStringLiteral("wrong");
    EXPECT_FALSE(m_rig.connect());
    EXPECT_FALSE(m_rig.document.IsConnected());
    // Compares the whole list, so exactly one message box may have appeared for the failed login.
    EXPECT_EQ(m_rig.messages.texts, QStringList{QStringLiteral("Could not login")});

    m_rig.profile.Password = ftpServer().password();
    ASSERT_TRUE(m_rig.connect());
    std::vector<QByteArray> passwordLines;
    for (const QByteArray& line : m_rig.view.sentLines()) {
        EXPECT_FALSE(line.contains(ftpServer().password().toUtf8())) << line.constData();
        if (line.startsWith("PASS "))
            passwordLines.push_back(line);
    }
    const QByteArray stars(ftpServer().password().size(), '*');
    // The first entry has five stars because "wrong" has five characters; the second has one for
    // each character of the real password. A further PASS line, or the two in another order, would
    // fail here.
    EXPECT_EQ(passwordLines, (std::vector<QByteArray>{"PASS *****\r\n", "PASS " + stars + "\r\n"}));
}

TEST_P(EngineServerTest, DownloadsAndUploadsByteExact)
{
    // 3 MiB and 17 bytes, 3145745 in all: an odd length, so no buffer of an even size divides it
    // and the last block is a partial one.
    const QByteArray content = randomBytes(3 * 1024 * 1024 + 17);
    ftpServer().write("data.bin", content);
    ASSERT_TRUE(m_rig.connect());

    const QString local = m_rig.local.filePath("data.bin");
    ASSERT_TRUE(m_rig.startDownload("data.bin", local));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_rig.view.count(WM_FTP_TRANSFER_DONE) == 1; }, Patience));
    // Read with no further wait, so the finished file must be under its final name by the time the
    // view hears of the transfer.
    EXPECT_EQ(fileContents(local), content);
    EXPECT_EQ(m_rig.view.refreshes(), std::vector<std::uintptr_t>{0});
    ASSERT_TRUE(m_rig.waitIdle());

    ASSERT_TRUE(m_rig.startUpload(local, "copy.bin"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_rig.view.count(WM_FTP_TRANSFER_DONE) == 2; }, Patience));
    ASSERT_TRUE(m_rig.waitIdle());
    // Polled, unlike the download: the server writes this file in its own time and may still be
    // finishing it when the client is already done.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fileContents(ftpServer().root() + "/copy.bin") == content; }, Patience));
    // The download recorded 0 and the upload added 1, so the values tell which side was refreshed
    // and in what order.
    EXPECT_EQ(m_rig.view.refreshes(), (std::vector<std::uintptr_t>{0, 1}));
    EXPECT_EQ(m_rig.status.cues(), (std::vector<int>{1, 1}));
}

TEST_P(EngineServerTest, PassiveModeListsDownloadsAndUploadsByteExact)
{
    const QByteArray content = randomBytes(3 * 1024 * 1024 + 17);
    ftpServer().write("data.bin", content);
    // Set before connecting, so that the whole session runs in passive mode, including the
    // listing.
    m_rig.settings.PassiveMode = 1;
    ASSERT_TRUE(m_rig.connect());
    m_rig.document.RequestListing();
    ASSERT_TRUE(m_rig.waitForListings(1));
    EXPECT_TRUE(m_rig.view.listings()[0].contains("data.bin"));

    const QString local = m_rig.local.filePath("data.bin");
    ASSERT_TRUE(m_rig.startDownload("data.bin", local));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_rig.view.count(WM_FTP_TRANSFER_DONE) == 1; }, Patience));
    EXPECT_EQ(fileContents(local), content);
    ASSERT_TRUE(m_rig.waitIdle());
    ASSERT_TRUE(m_rig.startUpload(local, "copy.bin"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_rig.view.count(WM_FTP_TRANSFER_DONE) == 2; }, Patience));
    EXPECT_TRUE(QTest::qWaitFor([&] { return fileContents(ftpServer().root() + "/copy.bin") == content; }, Patience));
    // The sent lines cover the listing, the download and the upload, so none of the three may have
    // announced a port of the client's.
    for (const QByteArray& line : m_rig.view.sentLines())
        EXPECT_FALSE(line.startsWith("PORT") || line.startsWith("EPRT")) << line.constData();
}

TEST_P(EngineServerTest, ARefusedTransferLeavesTheEngineIdleAndTheNextListingWorks)
{
    ASSERT_TRUE(m_rig.connect());
    const QString local = m_rig.local.filePath("missing.bin");
    // Starting succeeds even though the server has no such file; the refusal only arrives later as
    // a reply, which the status wait below picks up.
    ASSERT_TRUE(m_rig.startDownload("missing.bin", local));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_rig.status.showedId(IDS_REJECTED); }, Patience));
    ASSERT_TRUE(m_rig.waitIdle());
    // A refused download leaves no file behind.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(local); }, Patience));

    m_rig.document.RequestListing();
    EXPECT_TRUE(m_rig.waitForListings(1));
}

TEST_P(EngineServerTest, AFolderChangeTheServerRefusesIsReportedAsAFolderChange)
{
    ASSERT_TRUE(m_rig.connect());
    m_rig.document.ChangeRemoteFolder(QStringLiteral("/no/such/folder"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_rig.status.showedId(IDS_REJECTED); }, Patience));
    // No listing of the refused folder: the tree starts again from the server's working folder.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_rig.view.sentLines().back() == "PWD\r\n" || m_rig.view.listings().size() == 1; }, Patience));
    // A copy of the lines, so the iterators below stay valid. The wait above also accepts a
    // finished listing, because the last line may have moved on from PWD to the listing's own
    // commands before it was looked at.
    const std::vector<QByteArray> sent = m_rig.view.sentLines();
    const auto refused = std::ranges::find(sent, QByteArray("CWD /no/such/folder\r\n"));
    ASSERT_NE(refused, sent.end());
    // Checked before the dereference: the refused CWD could be the last line sent.
    ASSERT_NE(refused + 1, sent.end());
    EXPECT_EQ(*(refused + 1), "PWD\r\n");
}

TEST_P(EngineServerTest, StopEndsADownloadAndLeavesNoPartialFile)
{
    // 64 MiB, large enough that the download should still be running when Stop arrives.
    ftpServer().write("big.bin", randomBytes(64 * 1024 * 1024));
    ASSERT_TRUE(m_rig.connect());
    const QString local = m_rig.local.filePath("big.bin");
    ASSERT_TRUE(m_rig.startDownload("big.bin", local));
    // Bytes in the part file show that data is really moving, so Stop lands in the middle of the
    // transfer and not during its set-up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_rig.document.IsBusy() && m_rig.partialSize() > 0; }, Patience));
    m_rig.document.OnStop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_rig.status.showedId(IDS_ABORTED); }, Patience));
    ASSERT_TRUE(m_rig.waitIdle());
    EXPECT_FALSE(QFile::exists(local));
    // A stopped download must not be announced as a completed one.
    EXPECT_EQ(m_rig.view.count(WM_FTP_TRANSFER_DONE), 0);
}

// The case is the missing disconnect: calling ToggleConnection at the end would leave the
// destructor no live session to end.
TEST_P(EngineServerTest, EndsWhileConnectedWithoutWaitingForTheServer)
{
    ASSERT_TRUE(m_rig.connect());
    m_rig.document.RequestWorkingFolder();
    ASSERT_TRUE(m_rig.waitForListings(1));
    // The fixture's document ends here, connected: its destructor ends both workers.
}

INSTANTIATE_FOR_EACH_FTP_SERVER(EngineServerTest);

} // namespace
