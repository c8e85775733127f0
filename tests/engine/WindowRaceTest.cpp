// The engine's calls that wait on the window's thread while that thread is busy with something
// else. The status box shows its texts through the UI bridge, as the application's does; a call
// that a worker queues for the window meanwhile (a reply that asks for a listing, a lost
// connection) runs after what the window is doing, never inside it.

#include "ScriptedSession.h"

#include "platform/UiBridge.h"
#include "resources/StringIds.h"

#include <algorithm>

namespace {

constexpr int FailedCue = 0;

// A download's TYPE I, the way for its data and its RETR go out one after the other, whatever
// the window is asked for while it starts the download.
TEST(WindowRaces, AListingAskedForWhileADownloadStartsNeverComesBetweenItsTypeAndItsRetr)
{
    for (const bool passive : {false, true}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        ScriptedSession session(QJsonArray{});
        session.rig.settings.PassiveMode = passive ? 1 : 0;
        session.selection.name_ = QStringLiteral("big.bin");
        ASSERT_TRUE(session.rig.connect());
        // Once TYPE I is asked for, a worker's call that asks for a listing waits for the window.
        session.rig.status.showThroughBridge([&](int id) {
            if (id == IDS_MODE_BINARY)
                platform::ui::post([&] { session.rig.document.RequestListing(); });
        });
        session.rig.document.OnDownload();
        ASSERT_TRUE(session.rig.waitForListings(1));
        ASSERT_TRUE(session.rig.waitForTransfers(1));

        const QList<QByteArray> commands = normalised(session.server.commands());
        const qsizetype type = commands.indexOf("TYPE I");
        ASSERT_GE(type, 0);
        const QList<QByteArray> expected{"TYPE I", passive ? "EPSV" : AnyPort, "RETR /big.bin"};
        EXPECT_EQ(commands.mid(type, 3), expected);
        EXPECT_TRUE(commands.contains("LIST"));
    }
}

// The server ends the session while a download runs; the loss is queued for the window (its
// texts and the call that disconnects) when the user disconnects.
TEST(WindowRaces, AConnectionLostWhileDisconnectRunsIsDisconnectedOnce)
{
    ScriptedSession session(
        {rule("RETR", {send("150 Here it comes.\r\n"), Connect, sendData(1000), send("421 Service closing.\r\n")})});
    ASSERT_TRUE(session.rig.connect());
    session.rig.status.showThroughBridge();
    session.download(session.rig.local.filePath("big.bin"));
    // The worker has lost the connection and ended the download: its cue comes last, after the
    // loss has been queued for the window, which has run none of it yet.
    ASSERT_TRUE(session.rig.status.waitForCue(FailedCue, std::chrono::milliseconds(Patience)));
    session.rig.document.ToggleConnection();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.rig.status.showedId(IDS_ABORTED); }, Patience));

    const std::vector<int> ids = session.rig.status.ids();
    EXPECT_EQ(std::ranges::count(ids, IDS_CONNECTION_LOST), 1);
    EXPECT_EQ(std::ranges::count(ids, IDS_DISCONNECTING), 1);
    EXPECT_EQ(std::ranges::count(ids, IDS_DISCONNECTED), 1);
    EXPECT_EQ(session.rig.view.count(WM_FTP_DISCONNECTED), 1);
    EXPECT_FALSE(session.rig.document.IsConnected());
}

} // namespace
