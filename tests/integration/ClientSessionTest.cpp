// The whole client against real servers, as a user meets it: Connect with a profile, the
// server's folder in the remote tree, a subfolder selected and listed, Refresh, the log,
// Disconnect and Exit.

#include "ClientSession.h"

#include <QFile>
#include <QImage>

namespace {

TEST_P(ClientSession, ConnectBrowseRefreshDisconnectAndExit)
{
    const QImage dish = connectButton().icon().pixmap(QSize(16, 16)).toImage();
    const QString tip = connectButton().toolTip();
    whenModal<CConnectDlg>([](CConnectDlg& dialog) { dialog.accept(); });
    ASSERT_TRUE(m_app->Commands().run(ID_FTP_CONNECT));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_app->document()->IsConnected(); }, Patience));
    EXPECT_TRUE(m_app->Commands().state(ID_FTP_CONNECT).checked);
    EXPECT_EQ(m_app->document()->Security(), nullptr);
    EXPECT_EQ(view().pane(), CTidewinderView::PaneRemote);

    // PWD, then the working folder's listing in the remote tree.
    QTreeWidgetItem* const root = remote().remoteRoot();
    EXPECT_EQ(root->text(0), QStringLiteral("Test server (Remote)"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return childTexts(remote().remoteFolder()).contains("pub"); }, Patience));
    EXPECT_TRUE(childTexts(remote().remoteFolder()).contains("welcome.txt"));
    // A connection in the clear shows no padlock.
    m_app->mainWindow()->UpdateCommandStates();
    EXPECT_EQ(connectButton().icon().pixmap(QSize(16, 16)).toImage(), dish);
    EXPECT_EQ(connectButton().toolTip(), tip);

    // Selecting a folder changes to it and lists it.
    QTreeWidgetItem* pub = nullptr;
    for (int i = 0; i < remote().remoteFolder()->childCount(); ++i) {
        if (remote().remoteFolder()->child(i)->text(0) == QStringLiteral("pub"))
            pub = remote().remoteFolder()->child(i);
    }
    ASSERT_TRUE(pub);
    remote().tree()->setCurrentItem(pub);
    ASSERT_TRUE(QTest::qWaitFor([&] { return childTexts(pub) == QStringList({"linux", "notes.txt"}); }, Patience));
    EXPECT_TRUE(remote().remotePath().endsWith(QStringLiteral("pub/")));
    savePicture(QStringLiteral("remote"));

    // Refresh lists the current folder again, with what has changed on the server.
    ftpServer().write("pub/added.txt", "new\n");
    ASSERT_TRUE(m_app->Commands().run(ID_VIEW_REFRESH));
    ASSERT_TRUE(QTest::qWaitFor([&] { return childTexts(pub).contains("added.txt"); }, Patience));

    // The log shows the exchange.
    ASSERT_TRUE(m_app->Commands().run(ID_VIEW_LOG));
    bool sawList = false;
    for (const LogLine& line : view().log().lines())
        sawList = sawList || (line.sent && line.text == QStringLiteral("LIST"));
    EXPECT_TRUE(sawList);
    savePicture(QStringLiteral("log"));

    ASSERT_TRUE(m_app->Commands().run(ID_FTP_CONNECT)); // disconnects
    EXPECT_FALSE(m_app->document()->IsConnected());
    EXPECT_EQ(childTexts(remote().remoteRoot()), QStringList());
    EXPECT_EQ(remote().remoteRoot()->text(0), QStringLiteral("(Remote)"));
    ASSERT_TRUE(m_app->Commands().run(ID_VIEW_LOCAL));
    savePicture(QStringLiteral("local"));

    ASSERT_TRUE(m_app->Commands().run(ID_APP_EXIT));
}

TEST_P(ClientSession, PassiveModeTickedBrowsesAndDownloads)
{
    m_app->settings.PassiveMode = 1; // as the Connection Options check box leaves it
    whenModal<CConnectDlg>([](CConnectDlg& dialog) { dialog.accept(); });
    ASSERT_TRUE(m_app->Commands().run(ID_FTP_CONNECT));
    ASSERT_TRUE(QTest::qWaitFor([&] { return childTexts(remote().remoteFolder()).contains("welcome.txt"); }, Patience));
    QTreeWidgetItem* const root = remote().remoteFolder();
    for (int i = 0; i < root->childCount(); ++i) {
        if (root->child(i)->text(0) == QStringLiteral("welcome.txt"))
            remote().tree()->setCurrentItem(root->child(i));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_app->Commands().state(ID_FTP_DOWNLOAD).enabled; }, Patience));
    ASSERT_TRUE(m_app->Commands().run(ID_FTP_DOWNLOAD));
    QFile downloaded(m_device.devicePath(QStringLiteral("\\welcome.txt")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return downloaded.exists() && downloaded.size() > 0; }, Patience));
    ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
    EXPECT_EQ(downloaded.readAll(), QByteArray("Hello from the server\n"));
    for (const LogLine& line : view().log().lines())
        EXPECT_FALSE(line.sent && line.text.startsWith(QStringLiteral("PORT"))) << line.text.toStdString();
}

TEST_P(ClientSession, ExitWhileConnectedEndsAtOnce)
{
    whenModal<CConnectDlg>([](CConnectDlg& dialog) { dialog.accept(); });
    ASSERT_TRUE(m_app->Commands().run(ID_FTP_CONNECT));
    ASSERT_TRUE(QTest::qWaitFor([&] { return remote().remoteFolder()->childCount() > 0; }, Patience));
    ASSERT_TRUE(m_app->Commands().run(ID_APP_EXIT));
    m_app->ExitInstance();
    m_app.reset(); // ends the workers; a hang here fails the test by its time-out
}

INSTANTIATE_FOR_EACH_FTP_SERVER(ClientSession);

} // namespace
