// The engine against real FTP servers: connect, log in, working folder, listings, folder
// changes, downloads and uploads, refusals, Stop and disconnect.

#include "EngineHarness.h"

#include "engine/DocumentContext.h"
#include "resources/StringIds.h"
#include "framework/Settings.h"
#include "framework/MessageBoxSeam.h"
#include "support/FileContents.h"
#include "support/FtpServerFixture.h"
#include "support/HostsTestSupport.h"
#include "support/TempDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int Patience = 10000;   // ms: a generous bound for loopback exchanges

class EngineServerTest : public FtpServerTest {
protected:
    void SetUp() override
    {
        FtpServerTest::SetUp();
        // A skip in the base class only leaves the base's SetUp, and this function would run on.
        // Without this check it would ask for the port of a server that is not there.
        if (IsSkipped())
            return;
        m_settings.FTPPort = ftpServer().port();
        m_device.installDataFolder();
        const DocumentContext context{m_device.device(), kAppFolder,
                                      QStringLiteral("user@example.com"), m_settings, m_status, {}, {}};
        ASSERT_TRUE(m_document.OnNewDocument(context));
        m_view.attach(m_document);
        // Checks the document's own first data port before the next line replaces it with one from
        // this process's block.
        EXPECT_EQ(m_document.NextDataPort, 2034);
        m_document.NextDataPort = TestDataPort();
        m_profile.UserName = ftpServer().user();
        m_profile.Password = ftpServer().password();
        // The handler is global and captures this fixture. TearDown has to take it out again, or a
        // later message box would write into a fixture that is gone.
        setMessageBoxShower([this](QWidget*, const QString& text) { m_messageBoxes.push_back(text); });
    }

    void TearDown() override
    {
        setMessageBoxShower({});
    }

    bool connect()
    {
        return ConnectAndWait(m_document, m_profile, Patience);
    }

    // The count is a total since the fixture was made, not a number of new listings: a second
    // listing is awaited with 2.
    bool waitForListings(std::size_t count)
    {
        return QTest::qWaitFor([&] { return m_view.listings().size() >= count; }, Patience);
    }

    bool waitForIdle()
    {
        return QTest::qWaitFor([&] { return !m_document.IsBusy(); }, Patience);
    }

    // True means only that the transfer has started; its end has to be awaited separately. The
    // length is given as 0, so these downloads run without a size known beforehand. If the local
    // file cannot be created, StartTransfer is not called.
    bool download(const QByteArray& remote, const QString& local)
    {
        m_document.OnBinary();
        CommandRequest request = DownloadRequest(remote, local, 0);
        return request.received && m_document.StartTransfer(CMD_RETR, std::move(request));
    }

    TempDevice m_device;
    QTemporaryDir m_local;
    Settings m_settings;
    RecordingStatus m_status;
    RecordingView m_view;   // outlives the document, which sends to it
    CHostProfile m_profile{QStringLiteral("127.0.0.1"), QStringLiteral("Test server")};
    std::vector<QString> m_messageBoxes;
    CTidewinderDoc m_document;   // ends its workers before the profile and the records they use go
};

// The test itself never asks for a listing: each one comes from the recording view, which reacts
// to the 257 and to the 250. The two listings are also the two data connections whose PORT lines
// are compared at the end.
TEST_P(EngineServerTest, ConnectsListsTheWorkingFolderChangesFolderAndDisconnects)
{
    ftpServer().write("readme.txt", "hello\n");
    ftpServer().write("pub/linux/kernel.tar", "tar");

    ASSERT_TRUE(connect());
    EXPECT_TRUE(m_document.IsConnected());
    EXPECT_EQ(m_view.count(WM_FTP_CONNECTED), 1);
    EXPECT_TRUE(m_status.showedId(IDS_CONNECTED));

    m_document.RequestWorkingFolder();   // 257 → listing
    ASSERT_TRUE(waitForListings(1));
    EXPECT_TRUE(m_view.listings()[0].contains("readme.txt"));
    EXPECT_TRUE(m_view.listings()[0].contains("pub"));

    m_document.ChangeRemoteFolder(QStringLiteral("/pub"));   // 250 → listing
    ASSERT_TRUE(waitForListings(2));
    EXPECT_TRUE(m_view.listings()[1].contains("linux"));
    EXPECT_FALSE(m_view.listings()[1].contains("readme.txt"));
    ASSERT_TRUE(waitForIdle());

    m_document.ToggleConnection();
    // Holds directly after the toggle, without running the event loop.
    EXPECT_FALSE(m_document.IsConnected());
    EXPECT_EQ(m_view.count(WM_FTP_DISCONNECTED), 1);

    // Every line ends in CR LF; PORT names the control connection's own address and the data
    // ports follow each other.
    std::vector<QByteArray> ports;
    for (const QByteArray& line : m_view.sentLines()) {
        EXPECT_TRUE(line.endsWith("\r\n")) << line.constData();
        if (line.startsWith("PORT "))
            ports.push_back(line);
    }
    ASSERT_EQ(ports.size(), 2u);
    // The last two numbers are the high and low byte of the port: "PORT 127,0,0,1,51,154" gives 51
    // * 256 + 154 = 13210. mid(5) removes the word and its space, trimmed() the line end.
    const auto portOf = [](const QByteArray& line) {
        const QList<QByteArray> parts = line.trimmed().mid(5).split(',');
        return parts[4].toInt() * 256 + parts[5].toInt();
    };
    EXPECT_TRUE(ports[0].startsWith("PORT 127,0,0,1,"));
    EXPECT_EQ(portOf(ports[0]), TestDataPort());
    EXPECT_EQ(portOf(ports[1]), portOf(ports[0]) + 1);
}

// The same document is used for both attempts, so the test also shows that a failed login does not
// block the next one.
TEST_P(EngineServerTest, LogsInOnlyWithTheRightPasswordAndMasksIt)
{
    m_profile.Password = QStringLiteral("wrong");
    EXPECT_FALSE(connect());
    EXPECT_FALSE(m_document.IsConnected());
    EXPECT_EQ(m_messageBoxes, std::vector<QString>{QStringLiteral("Could not login")});

    m_profile.Password = ftpServer().password();
    ASSERT_TRUE(connect());
    std::vector<QByteArray> passwordLines;
    for (const QByteArray& line : m_view.sentLines()) {
        EXPECT_FALSE(line.contains(ftpServer().password().toUtf8())) << line.constData();
        if (line.startsWith("PASS "))
            passwordLines.push_back(line);
    }
    const QByteArray stars(ftpServer().password().size(), '*');
    // One star for each character: "wrong" gives five, the real password as many as it has. Both
    // attempts appear, in their order.
    EXPECT_EQ(passwordLines, (std::vector<QByteArray>{"PASS *****\r\n", "PASS " + stars + "\r\n"}));
}

// The size is 3145745 bytes, 17 more than 3 MiB, so blocks of any larger power of two leave a
// short last one. The downloaded file then serves as the source of the upload, and both ends are
// compared with the same content.
TEST_P(EngineServerTest, DownloadsAndUploadsByteExact)
{
    const QByteArray content = randomBytes(3 * 1024 * 1024 + 17);
    ftpServer().write("data.bin", content);
    ASSERT_TRUE(connect());

    const QString local = m_local.filePath("data.bin");
    ASSERT_TRUE(download("data.bin", local));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view.count(WM_FTP_TRANSFER_DONE) == 1; }, Patience));
    EXPECT_EQ(fileContents(local), content);
    // Pane 0 is refreshed after a download; the upload below adds pane 1.
    EXPECT_EQ(m_view.refreshes(), std::vector<std::uintptr_t>{0});
    ASSERT_TRUE(waitForIdle());

    m_document.OnBinary();
    ASSERT_TRUE(m_document.StartTransfer(CMD_STOR, UploadRequest(local, "copy.bin")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view.count(WM_FTP_TRANSFER_DONE) == 2; }, Patience));
    ASSERT_TRUE(waitForIdle());
    // Polled rather than compared once, because the engine can be finished while the server is
    // still writing its last bytes to disk.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fileContents(ftpServer().root() + "/copy.bin") == content; }, Patience));
    EXPECT_EQ(m_view.refreshes(), (std::vector<std::uintptr_t>{0, 1}));
    // One cue for each finished transfer, both of kind 1.
    EXPECT_EQ(m_status.cues(), (std::vector<int>{1, 1}));
}

TEST_P(EngineServerTest, PassiveModeListsDownloadsAndUploadsByteExact)
{
    const QByteArray content = randomBytes(3 * 1024 * 1024 + 17);
    ftpServer().write("data.bin", content);
    // Set before connecting, so the listing and both transfers all run in passive mode.
    m_settings.PassiveMode = 1;
    ASSERT_TRUE(connect());
    m_document.RequestListing();
    ASSERT_TRUE(waitForListings(1));
    EXPECT_TRUE(m_view.listings()[0].contains("data.bin"));

    const QString local = m_local.filePath("data.bin");
    ASSERT_TRUE(download("data.bin", local));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view.count(WM_FTP_TRANSFER_DONE) == 1; }, Patience));
    EXPECT_EQ(fileContents(local), content);
    ASSERT_TRUE(waitForIdle());
    m_document.OnBinary();
    ASSERT_TRUE(m_document.StartTransfer(CMD_STOR, UploadRequest(local, "copy.bin")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view.count(WM_FTP_TRANSFER_DONE) == 2; }, Patience));
    EXPECT_TRUE(QTest::qWaitFor([&] { return fileContents(ftpServer().root() + "/copy.bin") == content; }, Patience));
    // In passive mode the client connects to the server for data, so no sent line, from the login
    // to the upload, may announce a port of its own.
    for (const QByteArray& line : m_view.sentLines())
        EXPECT_FALSE(line.startsWith("PORT") || line.startsWith("EPRT")) << line.constData();
}

// The server has no such file, so it refuses RETR after the local side has already been prepared.
// The engine must come back to idle by itself, and the listing at the end shows that the
// connection can still be used.
TEST_P(EngineServerTest, ARefusedTransferLeavesTheEngineIdleAndTheNextListingWorks)
{
    ASSERT_TRUE(connect());
    const QString local = m_local.filePath("missing.bin");
    ASSERT_TRUE(download("missing.bin", local));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_status.showedId(IDS_REJECTED); }, Patience));
    ASSERT_TRUE(waitForIdle());
    // A refused download leaves no file behind.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(local); }, Patience));

    m_document.RequestListing();
    EXPECT_TRUE(waitForListings(1));
}

// The refusal makes the view ask for the working folder, and its 257 soon brings further commands.
// PWD may thus be the last sent line for just a moment, which is why the wait also ends when the
// listing has arrived.
TEST_P(EngineServerTest, AFolderChangeTheServerRefusesIsReportedAsAFolderChange)
{
    ASSERT_TRUE(connect());
    m_document.ChangeRemoteFolder(QStringLiteral("/no/such/folder"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_status.showedId(IDS_REJECTED); }, Patience));
    // No listing of the refused folder: the tree starts again from the server's working folder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view.sentLines().back() == "PWD\r\n"
                                             || m_view.listings().size() == 1; }, Patience));
    // One copy is kept for the whole search, as each call to sentLines() builds a new vector and
    // iterators of two copies cannot be compared.
    const std::vector<QByteArray> sent = m_view.sentLines();
    const auto refused = std::ranges::find(sent, QByteArray("CWD /no/such/folder\r\n"));
    ASSERT_NE(refused, sent.end());
    // CWD could be the last line in the copy; this check comes before the line after it is read.
    ASSERT_NE(refused + 1, sent.end());
    EXPECT_EQ(*(refused + 1), "PWD\r\n");
}

// 64 MiB gives Stop time to arrive while data is still flowing. The stopped transfer is reported
// as aborted and must not send the done message as well.
TEST_P(EngineServerTest, StopEndsADownloadAndLeavesNoPartialFile)
{
    ftpServer().write("big.bin", randomBytes(64 * 1024 * 1024));
    ASSERT_TRUE(connect());
    const QString local = m_local.filePath("big.bin");
    ASSERT_TRUE(download("big.bin", local));
    // Data is collected in a hidden .part file beside the target, hence the Hidden filter. No such
    // file counts as size 0, the same as one that is still empty.
    const auto partialSize = [&] {
        const QFileInfoList parts =
            QDir(m_local.path()).entryInfoList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
        return parts.isEmpty() ? 0 : parts.front().size();
    };
    // Stop is sent only once bytes have reached the disk; otherwise the test could pass without a
    // partial file ever having existed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_document.IsBusy() && partialSize() > 0; }, Patience));
    m_document.OnStop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_status.showedId(IDS_ABORTED); }, Patience));
    ASSERT_TRUE(waitForIdle());
    EXPECT_FALSE(QFile::exists(local));
    EXPECT_EQ(m_view.count(WM_FTP_TRANSFER_DONE), 0);
}

// No disconnect is made on purpose, so the workers have to end while the control connection is
// open. There is nothing to compare: a worker that did not end would keep the test from finishing.
TEST_P(EngineServerTest, EndsWhileConnectedWithoutWaitingForTheServer)
{
    ASSERT_TRUE(connect());
    m_document.RequestWorkingFolder();
    ASSERT_TRUE(waitForListings(1));
    // The fixture's document ends here, connected: its destructor ends both workers.
}

INSTANTIATE_FOR_EACH_FTP_SERVER(EngineServerTest);

} // namespace
