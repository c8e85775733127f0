// The whole client against asyncssh's SFTP server, as a person uses it: the host key question
// on first contact, the remote tree with folders, files and links, a download, an upload of the
// device's memory as ROM.BIN, and the log pane's lines.

#include "ClientSession.h"

#include "dialogs/HostKeyDlg.h"
#include "platform/DeviceMemory.h"
#include "support/SftpServer.h"

#include <QLabel>

namespace {

class SftpClient : public RunningClient<::testing::Test> {
protected:
    void SetUp() override
    {
        if (const auto reason = SftpServer::unavailableReason(SftpServerKind::AsyncSsh))
            GTEST_SKIP() << *reason;
        m_server.emplace(SftpServerKind::AsyncSsh, SftpLogin::Password);
        m_server->write(QStringLiteral("welcome.txt"), "Hello over SFTP\n");
        m_server->write(QStringLiteral("pub/notes.txt"), "notes\n");
        QFile::link(QStringLiteral("welcome.txt"), m_server->root() + QStringLiteral("/latest"));
        startClientFor(21, m_server->user(), m_server->password());
        m_app->document()->m_hostList.front()->Address = QStringLiteral("sftp://127.0.0.1:%1").arg(m_server->port());
    }

    std::optional<SftpServer> m_server;
};

TEST_F(SftpClient, TrustsTheHostKeyThenBrowsesDownloadsAndUploadsRomBin)
{
    QString fingerprint;
    whenModalOpens<CHostKeyDlg>([&](CHostKeyDlg& dialog) {
        fingerprint = control<QLabel>(dialog, CHostKeyDlg::IDC_KEY_FINGERPRINT)->text().remove(u'\n');
        click(dialog, CHostKeyDlg::IDYES);
    });
    connectAndList();
    EXPECT_EQ(fingerprint, platform::sshFingerprint(m_server->hostKeyBlob()));
    EXPECT_EQ(childTexts(remote().remoteFolder()).size(), 3)
        << childTexts(remote().remoteFolder()).join(u',').toStdString();
    for (const char* name : {"welcome.txt", "pub", "latest"})
        EXPECT_TRUE(childTexts(remote().remoteFolder()).contains(QString::fromLatin1(name))) << name;

    ASSERT_TRUE(selectRemote(QStringLiteral("welcome.txt")));
    ASSERT_TRUE(run(ID_FTP_DOWNLOAD));
    ASSERT_TRUE(waitForStatus(QStringLiteral("Operation successfully completed.")));
    EXPECT_EQ(readFile(deviceFile(QStringLiteral("welcome.txt"))), "Hello over SFTP\n");

    ASSERT_TRUE(selectLocal(QStringLiteral("ROM.BIN")));
    ASSERT_TRUE(run(ID_FTP_UPLOAD));
    EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(m_server->root() + "/ROM.BIN") == platform::defaultRomImage(); },
                                Patience));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return childTexts(remote().remoteFolder()).contains("ROM.BIN") && idle(); }, Patience));

    // Each request in the log as sent; the working folder as the server named it.
    QStringList sent;
    for (const LogLine& line : view().log().lines()) {
        if (line.sent)
            sent << line.text;
    }
    for (const char* request : {"LOGIN ", "REALPATH ", "STAT /", "OPENDIR /", "OPEN /welcome.txt READ",
                                "OPEN /ROM.BIN WRITE", "CLOSE /ROM.BIN"})
        EXPECT_TRUE(
            std::ranges::any_of(sent, [&](const QString& line) { return line.startsWith(QLatin1String(request)); }))
            << request << "\n"
            << logText();
}

// A refusal shows in red in the log with the server's status; the session goes on.
TEST_F(SftpClient, ARefusalIsLoggedWithTheServersStatus)
{
    whenModalOpens<CHostKeyDlg>([](CHostKeyDlg& dialog) { click(dialog, CHostKeyDlg::IDYES); });
    connectAndList();
    ASSERT_TRUE(selectRemote(QStringLiteral("welcome.txt")));
    QFile::remove(m_server->root() + "/welcome.txt"); // gone behind the client's back
    ASSERT_TRUE(run(ID_FTP_DOWNLOAD));
    ASSERT_TRUE(waitForStatus(QStringLiteral("No such file or folder on the host.")));
    const std::deque<LogLine>& lines = view().log().lines();
    EXPECT_TRUE(std::ranges::any_of(lines, [](const LogLine& line) {
        return !line.sent && line.text == QStringLiteral("550 No such file");
    })) << logText();
    EXPECT_TRUE(m_app->document()->IsConnected());
}

} // namespace
