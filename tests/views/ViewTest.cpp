#include "engine/ConnectionBlock.h"
#include "engine/TidewinderDoc.h"
#include "framework/CommandIds.h"
#include "framework/Settings.h"
#include "framework/StatusSink.h"
#include "hosts/HostProfile.h"
#include "support/TempDevice.h"
#include "views/TidewinderView.h"

#include <QStringList>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class RecordedStatus : public StatusSink {
public:
    void ShowStatus(const QString& text, bool) override { texts << text; }
    void ShowStatusId(int id) override { ids << id; }
    void PlayCue(int) override {}

    QStringList texts;
    QList<int> ids;
};

class TidewinderView : public ::testing::Test {
protected:
    TempDevice device;
    Settings settings;
    CommandTable commands;
    CTidewinderDoc document;
    RecordedStatus status;
    CTidewinderView view{document, ViewContext{settings, status, commands, QFont(), QFont()}, nullptr};
};

TEST_F(TidewinderView, InitialUpdateWelcomesThroughItsStatusSink)
{
    EXPECT_EQ(&view.GetDocument(), &document);
    view.OnInitialUpdate();
    EXPECT_EQ(status.ids, QList<int>{133}); // no host profiles: no hint to connect
    EXPECT_TRUE(status.texts.isEmpty());
    EXPECT_TRUE(commands.state(ID_VIEW_LOCAL).checked);
}

// Connecting with the initial folder /pub/: the Remote pane comes forward while the Connect
// dialog is still the active window, so the keyboard focus enters the rebuilt remote tree only
// when the main window is active again. The listing then fills pub, and the folder below it
// is reached as /pub/docs.
TEST_F(TidewinderView, InitialFolderStaysCurrentWhenTheFocusComesAfterConnect)
{
    view.resize(240, 280);
    view.OnInitialUpdate();
    view.show();
    QWidget connectDialog;
    connectDialog.show();
    connectDialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&connectDialog));

    CHostProfile profile(QStringLiteral("127.0.0.1"), QStringLiteral("Demo"));
    profile.InitialFolder = QStringLiteral("/pub/");
    ConnectionBlock block;
    block.profile = std::make_shared<const CHostProfile>(profile);
    view.OnFtpMessage({WM_FTP_CONNECTED, 0, {}, &block});
    connectDialog.close();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QTreeWidget* const tree = view.remotePane().tree();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->hasFocus(); }));

    view.OnFtpMessage({WM_FTP_RECEIVED, 0, "250 Directory successfully changed.\r\n"});
    view.OnFtpMessage({WM_FTP_LISTING, 0, "drwxr-xr-x 2 ftp ftp 512 Jan 12 10:15 docs\r\n", &block});
    QTreeWidgetItem* const pub = view.remotePane().remoteFolder();
    ASSERT_EQ(pub->text(0), QStringLiteral("pub"));
    ASSERT_EQ(pub->parent(), view.remotePane().remoteRoot());
    ASSERT_EQ(pub->childCount(), 1);
    tree->setCurrentItem(pub->child(0)); // the user's tap on docs
    EXPECT_EQ(view.remotePane().remotePath(), QStringLiteral("/pub/docs/"));
    EXPECT_EQ(view.remotePane().remoteFolder(), pub->child(0));
}

} // namespace
