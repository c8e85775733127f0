// Server extensions and resumed downloads against the real servers: with every new setting at
// its default the exchange is the plain protocol's, line for line; with extensions on each
// server is asked what it offers and listings come in facts where it offers them, names with
// spaces and in UTF-8 exactly; uploads land byte-exact under their UTF-8 names with extensions
// on and off; a download stopped half-way, or cut off by a lost connection, keeps its part and
// the next one completes it byte-exact.

#include "ScriptedSession.h"
#include "ServerRigTest.h"

#include "engine/FtpMessages.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "support/FileContents.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <filesystem>
#include <set>
#include <string>

namespace {

// The sent lines with the data ports written "<port>".
std::vector<QByteArray> withoutPorts(const std::vector<QByteArray>& lines)
{
    static const QRegularExpression port(QStringLiteral("^PORT 127,0,0,1,\\d+,\\d+"));
    std::vector<QByteArray> written;
    for (const QByteArray& line : lines)
        written.push_back(QString::fromLatin1(line).replace(port, QStringLiteral("PORT 127,0,0,1,<port>")).toLatin1());
    return written;
}

constexpr qsizetype BigFileSize = 64 * 1024 * 1024; // more than loopback moves in a few milliseconds

// Until `condition` holds, looked at again and again without a pause, so that the first bytes
// of a fast transfer are seen within microseconds (QTest::qWaitFor pauses for 10 ms).
template <typename Condition>
bool watchFor(Condition condition)
{
    const QDeadlineTimer deadline(Patience);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
    }
    return true;
}

// The names in `folder` on this machine's disk, byte for byte.
std::set<std::string> namesOnDisk(const QString& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(QFile::encodeName(folder).toStdString()))
        names.insert(entry.path().filename().native());
    return names;
}

class ServerExtensionsTest : public ServerRigTest {
protected:
    void SetUp() override
    {
        ServerRigTest::SetUp();
        m_rig.document.SetSelectionSource(m_selection);
    }

    // The listing of the root once connected.
    QByteArray listRoot()
    {
        EXPECT_TRUE(m_rig.connect());
        EXPECT_TRUE(m_rig.listAgain());
        return m_rig.view.listings().empty() ? QByteArray() : m_rig.view.listings().back();
    }

    // What was said and shown, for a failure's message.
    std::string exchange() const
    {
        QByteArray text;
        for (const QByteArray& line : m_rig.view.sentLines())
            text += "> " + line;
        for (const QByteArray& reply : m_rig.view.replies())
            text += "< " + reply;
        for (const QString& shown : m_rig.status.texts())
            text += "status: " + shown.toUtf8() + '\n';
        return text.toStdString();
    }

    // The device's root, where the Download command puts the file it selects.
    QString bigFolder() const { return m_rig.device.device().root(); }
    QString bigLocal() const { return bigFolder() + QStringLiteral("/big.bin"); }

    // The server's big.bin with `content`, selected, and an older file of its name on the
    // device; connected, the Download command has started on it.
    void startBigDownload(const QByteArray& content)
    {
        ftpServer().write("big.bin", content);
        m_selection.name_ = QStringLiteral("big.bin");
        m_selection.size_ = content.size();
        ASSERT_TRUE(writeFileContents(bigLocal(), "the older file"));
        ASSERT_TRUE(m_rig.connect());
        m_rig.document.OnDownload();
    }

    // A download of big.bin has ended early: its part holds some of the file, the older file
    // is as it was.
    void expectPartKept(const QByteArray& content)
    {
        m_part = m_rig.partialSize(bigFolder());
        ASSERT_GT(m_part, 0);
        ASSERT_LT(m_part, content.size());
        EXPECT_EQ(fileContents(bigLocal()), "the older file");
    }

    // Connected afresh, the next download of big.bin starts behind the part (REST), says so,
    // and ends with the whole file in place of the older one.
    void resumeAndComplete(const QByteArray& content)
    {
        ASSERT_TRUE(m_rig.connect()) << exchange();
        m_rig.document.OnDownload();
        ASSERT_TRUE(m_rig.waitForTransfers(1)) << exchange();
        EXPECT_TRUE(fileContents(bigLocal()) == content);
        EXPECT_EQ(m_rig.partialSize(bigFolder()), -1);
        EXPECT_EQ(std::ranges::count(m_rig.view.sentLines(), "REST " + QByteArray::number(m_part) + "\r\n"), 1);
        EXPECT_EQ(std::ranges::count(m_rig.status.texts(), loadString(IDS_DOWNLOAD_RESUMES).arg(m_part)), 1);
    }

    FixedSelection m_selection;
    qint64 m_part = -1; // the bytes of the part that expectPartKept() found
};

TEST_P(ServerExtensionsTest, AtTheDefaultsTheExchangeIsThePlainProtocols)
{
    const QByteArray content = randomBytes(100000);
    ftpServer().write("data.bin", content);
    EXPECT_TRUE(listRoot().contains("data.bin"));
    const QString local = m_rig.local.filePath("data.bin");
    ASSERT_TRUE(m_rig.startDownload("data.bin", local));
    ASSERT_TRUE(m_rig.waitForTransfers(1));
    ASSERT_TRUE(m_rig.startUpload(local, "copy.bin"));
    ASSERT_TRUE(m_rig.waitForTransfers(2));
    EXPECT_TRUE(fileContents(local) == content);
    EXPECT_TRUE(fileContents(ftpServer().root() + QStringLiteral("/copy.bin")) == content);

    const QByteArray stars(ftpServer().password().size(), '*');
    const std::vector<QByteArray> expected{"USER " + ftpServer().user().toUtf8() + "\r\n",
                                           "PASS " + stars + "\r\n",
                                           "TYPE A\r\n",
                                           "PORT 127,0,0,1,<port>\r\n",
                                           "LIST\r\n",
                                           "TYPE I\r\n",
                                           "PORT 127,0,0,1,<port>\r\n",
                                           "RETR data.bin\r\n",
                                           "TYPE I\r\n",
                                           "PORT 127,0,0,1,<port>\r\n",
                                           "STOR copy.bin\r\n"};
    EXPECT_EQ(withoutPorts(m_rig.view.sentLines()), expected);
    EXPECT_EQ(m_rig.view.listingStyles(), std::vector<std::uintptr_t>{LISTING_LONG});
}

TEST_P(ServerExtensionsTest, ListsInFactsWhereOfferedWithNamesExactly)
{
    const QByteArray spaced = "a name  with spaces.txt";
    const QByteArray utf8 = "Gr\xc3\xbc\xc3\x9f"
                            "e \xe2\x82\xac.txt"; // Grüße €.txt
    ftpServer().write(QString::fromUtf8(spaced), "12345");
    ftpServer().write(QString::fromUtf8(utf8), "euro");
    ftpServer().mkdir(QStringLiteral("sub folder"));
    m_rig.settings.UseExtensions = 1;
    const QByteArray listing = listRoot();

    const std::vector<QByteArray> sent = m_rig.view.sentLines();
    EXPECT_EQ(std::ranges::count(sent, QByteArray("FEAT\r\n")), 1);
    const bool facts = m_rig.view.listingStyles() == std::vector<std::uintptr_t>{LISTING_MACHINE};
    // vsftpd offers no machine listings; the others do.
    EXPECT_EQ(facts, ftpServer().kind() != FtpServerKind::Vsftpd) << listing.toStdString();
    if (facts) {
        EXPECT_TRUE(listing.contains(" " + spaced + "\r\n")) << listing.toStdString();
        EXPECT_TRUE(listing.contains(" sub folder\r\n")) << listing.toStdString();
        EXPECT_TRUE(QString::fromLatin1(listing).contains(QRegularExpression(
            QStringLiteral("size=5;[^\\r\\n]* a name  with spaces.txt"), QRegularExpression::CaseInsensitiveOption)))
            << listing.toStdString();
    }
    EXPECT_TRUE(listing.contains(utf8)) << listing.toStdString();

    // Every one of them tells the size of a file to download in binary mode.
    const QString local = m_rig.local.filePath("euro.txt");
    ASSERT_TRUE(m_rig.startDownload(utf8, local));
    ASSERT_TRUE(m_rig.waitForTransfers(1)) << exchange();
    EXPECT_EQ(fileContents(local), "euro");
    EXPECT_EQ(std::ranges::count(m_rig.view.sentLines(), "SIZE " + utf8 + "\r\n"), 1) << exchange();
    EXPECT_EQ(std::ranges::count(m_rig.view.replies(), QByteArray("213 4\r\n")), 1) << exchange();
}

// A name that is not ASCII goes up in UTF-8 either way: with extensions on, after OPTS UTF8 ON
// where the server offers UTF8.
TEST_P(ServerExtensionsTest, UploadsLandByteExactUnderTheirUtf8NamesWithExtensionsOnAndOff)
{
    const QByteArray content = randomBytes(300000);
    const QString local = m_rig.local.filePath("upload.bin");
    ASSERT_TRUE(writeFileContents(local, content));
    const QByteArray unicode = "\xc3\x9cn\xc3\xaf"
                               "c\xc3\xb8"
                               "d\xc3\xa9"; // Ünïcødé
    std::set<std::string> uploaded;
    for (const int extensions : {0, 1}) {
        SCOPED_TRACE(extensions ? "extensions on" : "extensions off");
        const QByteArray name = unicode + (extensions ? ".txt" : " off.txt");
        m_rig.settings.UseExtensions = extensions;
        m_rig.view.clear();
        ASSERT_TRUE(m_rig.connect()) << exchange();
        ASSERT_TRUE(m_rig.startUpload(local, name));
        ASSERT_TRUE(m_rig.waitForTransfers(1)) << exchange();
        EXPECT_TRUE(m_rig.listAgain()) << exchange();
        EXPECT_TRUE(!m_rig.view.listings().empty() && m_rig.view.listings().back().contains(name)) << exchange();
        const std::vector<QByteArray> sent = m_rig.view.sentLines();
        EXPECT_EQ(std::ranges::count(sent, "STOR " + name + "\r\n"), 1) << exchange();
        EXPECT_EQ(std::ranges::count(sent, QByteArray("FEAT\r\n")), extensions) << exchange();
        // vsftpd does not offer UTF8; the others do.
        const bool utf8 = extensions && ftpServer().kind() != FtpServerKind::Vsftpd;
        EXPECT_EQ(std::ranges::count(sent, QByteArray("OPTS UTF8 ON\r\n")), utf8 ? 1 : 0) << exchange();
        m_rig.document.ToggleConnection();
        EXPECT_TRUE(fileContents(ftpServer().root() + '/' + QString::fromUtf8(name)) == content);
        uploaded.insert(name.toStdString());
    }
    EXPECT_EQ(namesOnDisk(ftpServer().root()), uploaded);
}

TEST_P(ServerExtensionsTest, ADownloadStoppedHalfWayResumesWhereItStopped)
{
    // pyftpdlib serves every session from one thread: while other tests load the machine it has
    // been seen to leave the USER of the next session unanswered for more than ten seconds after
    // a stopped download of this size. The C servers show what the client does.
    if (ftpServer().kind() == FtpServerKind::Pyftpdlib)
        GTEST_SKIP() << "pyftpdlib is too slow to answer after a stopped 64 MiB download under load";
    m_rig.settings.UseExtensions = 1;
    m_rig.settings.ResumeDownloads = 1;
    const QByteArray content = randomBytes(BigFileSize);
    ASSERT_NO_FATAL_FAILURE(startBigDownload(content));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_rig.partialSize(bigFolder()) > 0; }, Patience));
    m_rig.document.OnStop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_rig.status.showedId(IDS_ABORTED); }, Patience));
    ASSERT_TRUE(m_rig.waitIdle());
    ASSERT_NO_FATAL_FAILURE(expectPartKept(content));

    // The part outlives the connection. (Pure-FTPd answers a download stopped by the client
    // with a statistics line coded 150 and never with a final word, so that the session could
    // go on only after the time-out.)
    m_rig.document.ToggleConnection();
    resumeAndComplete(content);
}

// The connection is lost in the middle of a download: the server's session dies, its data stops
// where it is and no final word comes. The part stays, and the download after the next connect
// asks for the rest; without extensions the listed size says when the file is whole.
TEST_P(ServerExtensionsTest, ADownloadCutOffByALostConnectionResumesWhereItWasCut)
{
    if (ftpServer().kind() == FtpServerKind::Pyftpdlib)
        GTEST_SKIP() << "pyftpdlib serves every session inside its own process: no session can be lost alone";
    m_rig.settings.ResumeDownloads = 1;
    const QByteArray content = randomBytes(BigFileSize);
    ASSERT_NO_FATAL_FAILURE(startBigDownload(content));
    ASSERT_TRUE(watchFor([&] { return m_rig.partialSize(bigFolder()) > 0; }));
    ftpServer().cutSessions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_rig.document.IsConnected(); }, Patience)) << exchange();
    ASSERT_TRUE(m_rig.waitIdle());
    EXPECT_TRUE(m_rig.status.showedId(IDS_CONNECTION_LOST));
    EXPECT_TRUE(m_rig.status.showedId(IDS_ABORTED));
    EXPECT_EQ(m_rig.view.count(WM_FTP_TRANSFER_DONE), 0);
    ASSERT_NO_FATAL_FAILURE(expectPartKept(content));

    resumeAndComplete(content);
}

INSTANTIATE_FOR_EACH_FTP_SERVER(ServerExtensionsTest);

} // namespace
