// Server extensions and resumed downloads against the real servers: with every new setting at
// its default the exchange is the plain protocol's, line for line; with extensions on each
// server is asked what it offers and listings come in facts where it offers them, names with
// spaces and in UTF-8 exactly; a download stopped half-way keeps its part and the next one
// completes it byte-exact.

#include "ScriptedSession.h"
#include "ServerRigTest.h"

#include "engine/FtpMessages.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "support/FileContents.h"

#include <QRegularExpression>
#include <QTest>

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

    FixedSelection m_selection;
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

    const QString local = m_rig.local.filePath("euro.txt");
    ASSERT_TRUE(m_rig.startDownload(utf8, local));
    ASSERT_TRUE(m_rig.waitForTransfers(1));
    EXPECT_EQ(fileContents(local), "euro");
}

TEST_P(ServerExtensionsTest, ADownloadStoppedHalfWayResumesWhereItStopped)
{
    // pyftpdlib serves every session from one thread: while other tests load the machine it has
    // been seen to leave the USER of the next session unanswered for more than ten seconds after
    // a stopped download of this size. The C servers show what the client does.
    if (ftpServer().kind() == FtpServerKind::Pyftpdlib)
        GTEST_SKIP() << "pyftpdlib is too slow to answer after a stopped 64 MiB download under load";
    const QByteArray content = randomBytes(64 * 1024 * 1024);
    ftpServer().write("big.bin", content);
    m_rig.settings.UseExtensions = 1;
    m_rig.settings.ResumeDownloads = 1;
    m_selection.name_ = QStringLiteral("big.bin");
    m_selection.size_ = content.size();
    const QString folder = m_rig.device.device().root();
    const QString local = folder + QStringLiteral("/big.bin");
    ASSERT_TRUE(writeFileContents(local, "the older file"));
    ASSERT_TRUE(m_rig.connect());

    m_rig.document.OnDownload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_rig.partialSize(folder) > 0; }, Patience));
    m_rig.document.OnStop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_rig.status.showedId(IDS_ABORTED); }, Patience));
    ASSERT_TRUE(m_rig.waitIdle());
    const qint64 part = m_rig.partialSize(folder);
    ASSERT_GT(part, 0);
    ASSERT_LT(part, content.size());
    EXPECT_EQ(fileContents(local), "the older file");

    // The part outlives the connection. (Pure-FTPd answers a download stopped by the client
    // with a statistics line coded 150 and never with a final word, so that the session could
    // go on only after the time-out.)
    m_rig.document.ToggleConnection();
    ASSERT_TRUE(m_rig.connect()) << exchange();
    m_rig.document.OnDownload();
    ASSERT_TRUE(m_rig.waitForTransfers(1)) << exchange();
    EXPECT_TRUE(fileContents(local) == content);
    EXPECT_EQ(m_rig.partialSize(folder), -1);
    EXPECT_EQ(std::ranges::count(m_rig.view.sentLines(), "REST " + QByteArray::number(part) + "\r\n"), 1);
    EXPECT_EQ(std::ranges::count(m_rig.status.texts(), loadString(IDS_DOWNLOAD_RESUMES).arg(part)), 1);
}

INSTANTIATE_FOR_EACH_FTP_SERVER(ServerExtensionsTest);

} // namespace
