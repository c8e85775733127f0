/*
 * Plays a session against a RemotePane: connection events, server replies and listings go in, and
 * the tree, the current folder, the requests and the status texts are read back. Recording classes
 * take the place of the connection and the status display. The order matters, since a listing
 * fills whichever folder is current, so connecting and the working folder reply come first. The
 * global g_quietSelection is shared with the pane: tests raise it while the program changes the
 * tree and set it to 0 before acting as the user.
 */
#include "views/RemotePane.h"

#include "framework/StatusSink.h"
#include "hosts/HostProfile.h"
#include "platform/AnsiCodePage.h"
#include "views/QuietSelection.h"
#include "views/RemoteItem.h"
#include "views/TreePanes.h"

#include <QTest>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Requests are kept as command text in a single list, so one comparison checks their kind, path,
// order and number.
class RecordingRequests : public RemoteFolderRequests {
public:
    void ChangeRemoteFolder(const QString& path) override { calls << QStringLiteral("CWD ") + path; }
    void RequestWorkingFolder() override { calls << QStringLiteral("PWD"); }

    QStringList calls;
};

// Texts and numbered messages share one list, an id being stored as "#153" for example, so tests
// can also check which came first. Cues are not recorded.
class RecordingStatus : public StatusSink {
public:
    void ShowStatus(const QString& text, bool scroll) override
    {
        texts << text;
        // Checked here rather than in the tests, so a text shown without scrolling fails whichever
        // test caused it.
        EXPECT_TRUE(scroll) << text.toStdString();
    }
    void ShowStatusId(int id) override { texts << QStringLiteral("#%1").arg(id); }
    void PlayCue(int) override {}

    QStringList texts;
};

// An 8-bit text as the tree shows it.
QString wide(const char* text)
{
    return platform::ansiToWide(text);
}

// The image of an item: 0 open folder, 1 closed folder, 2 document; -1 for none.
int imageOf(const QTreeWidgetItem& item)
{
    if (item.icon(0).isNull())
        return -1;
    // An icon does not tell its number, so each known image is set on a probe item and the cache
    // keys are compared. Copies of one QIcon share their key; this works as long as setImage gives
    // out the same icon each time. An unknown icon gives -1 too.
    for (const auto image : {tree_panes::ImageOpenFolder, tree_panes::ImageClosedFolder, tree_panes::ImageDocument}) {
        QTreeWidgetItem probe;
        tree_panes::setImage(probe, image);
        if (probe.icon(0).cacheKey() == item.icon(0).cacheKey())
            return image;
    }
    return -1;
}

QStringList childTexts(const QTreeWidgetItem& item)
{
    QStringList texts;
    for (int i = 0; i < item.childCount(); ++i)
        texts << item.child(i)->text(0);
    return texts;
}

// The texts from below the root down to `item`, joined with slashes.
QString chainOf(const QTreeWidgetItem* item)
{
    QStringList names;
    // The loop ends at the item without a parent, so the root's label stays out of the chain. The
    // root itself, or null, gives an empty string.
    for (; item && item->parent(); item = item->parent())
        names.prepend(item->text(0));
    return names.join(u'/');
}

CHostProfile demoProfile(const QString& initialFolder)
{
    CHostProfile profile(QStringLiteral("127.0.0.1"), QStringLiteral("Demo"));
    profile.InitialFolder = initialFolder;
    return profile;
}

// Gives each test its own pane and recorders, but g_quietSelection is global and outlives them, so
// SetUp must put it back to 0.
class RemotePaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The size has to be set before the tree is created, because the first test expects the
        // tree to fill the view.
        view.resize(240, 320);
        pane.CreateRemotePane();
        g_quietSelection = 0;
    }

    // TearDown runs before the members are destroyed, so a selection change raised while the tree
    // goes away already finds the quiet flag set.
    void TearDown() override { g_quietSelection = 1; }

    QTreeWidget& tree() { return *pane.tree(); }

    // The item reached from the root by the texts of `chain`, joined with slashes.
    QTreeWidgetItem* find(const QString& chain)
    {
        QTreeWidgetItem* item = pane.remoteRoot();
        // Empty parts are skipped, so an empty chain gives the root itself, which the tests rely
        // on. A name holding a slash, such as "bin -> usr/bin", cannot be found this way.
        for (const QString& name : chain.split(u'/', Qt::SkipEmptyParts)) {
            QTreeWidgetItem* next = nullptr;
            // Among siblings with equal texts the first one wins.
            for (int i = 0; i < item->childCount() && !next; ++i) {
                if (item->child(i)->text(0) == name)
                    next = item->child(i);
            }
            if (!next)
                return nullptr;
            item = next;
        }
        return item;
    }

    // Connected to "Demo" in /pub, listed: the folder linux, the file readme.txt, the link
    // latest and a 3 GiB file with an 8-bit name.
    void connectAndListPub()
    {
        // Quiet while the pane builds the tree and moves the selection itself, then off again so
        // that the test's own selections count as the user's.
        g_quietSelection = 1;
        pane.OnConnected(demoProfile(QString()));
        pane.ShowWorkingFolder("257 \"/pub\" is the current directory");
        pane.ShowListing("drwxr-xr-x 2 ftp ftp 512 Jan 12 10:15 linux\r\n"
                         "-rw-r--r-- 1 ftp ftp 4096 Jan 12 1999 readme.txt\r\n"
                         "lrwxrwxrwx 1 ftp ftp 5 Feb 3 10:00 latest -> linux\r\n"
                         "-rw-r--r-- 1 ftp ftp 3221225472 Jan 12 1999 caf\xe9.iso\r\n");
        g_quietSelection = 0;
        // Connecting has asked for PWD and the listing has reported its count; dropping both lets
        // tests compare against only what they cause.
        status.texts.clear();
        requests.calls.clear();
    }

    QWidget view;
    RecordingStatus status;
    RecordingRequests requests;
    // Declared last because it goes on using the view and both recorders: it is built after them
    // and destroyed before them.
    RemotePane pane{&view, status, requests, QFont(QStringLiteral("Tahoma"))};
};

TEST_F(RemotePaneTest, StartsWithTheBareRoot)
{
    EXPECT_EQ(tree().objectName(), QStringLiteral("1001"));
    EXPECT_EQ(tree().geometry(), view.rect());
    ASSERT_EQ(tree().topLevelItemCount(), 1);
    EXPECT_EQ(pane.remoteRoot(), tree().topLevelItem(0));
    EXPECT_EQ(pane.remoteRoot()->text(0), QStringLiteral("(Remote)"));
    EXPECT_EQ(pane.remoteRootLabel(), QStringLiteral("(Remote)"));
    EXPECT_EQ(pane.remoteFolder(), pane.remoteRoot());
    EXPECT_EQ(pane.remoteRoot()->childCount(), 0);
    // Without a session the path is empty, whereas selecting the root of a connected pane gives
    // "/".
    EXPECT_TRUE(pane.remotePath().isEmpty());
    EXPECT_EQ(imageOf(*pane.remoteRoot()), tree_panes::ImageClosedFolder);
}

TEST_F(RemotePaneTest, BuildsTheFolderChainFromAWorkingFolderReply)
{
    struct Case {
        const char* line;
        const char* chain; // of the current folder; every item below the root is on it
    };
    // The path runs from the first quote to the next, so "/x"y"" gives x. A missing or unclosed
    // quote leaves the root current. One trailing slash adds no item, but the double slash in
    // /a//b makes an item with an empty name.
    const Case cases[] = {
        {"257 \"/home/ftp\" is the current directory", "home/ftp"},
        {"257 \"/\" is the current directory", ""},
        {"257 \"pub/\"", "pub"},
        {"257 \"/pub/linux/\" ok", "pub/linux"},
        {"257 \"/a//b\"", "a//b"},
        {"257 \"/x\"y\"\"", "x"},
        {"257 no quotes", ""},
        {"257 \"/half", ""},
    };
    for (const Case& row : cases) {
        // Back to the bare root, so the chain found below comes from this row's reply alone.
        pane.OnDisconnected();
        pane.ShowWorkingFolder(row.line);
        const QString chain = QString::fromLatin1(row.chain);
        EXPECT_EQ(chainOf(pane.remoteFolder()), chain) << row.line;
        int depth = 0;
        // Descends while there is exactly one child, so a stray sibling would end the count early.
        // For "a//b" the depth is 3: a, the empty name and b.
        for (const QTreeWidgetItem* item = pane.remoteRoot(); item->childCount() == 1; item = item->child(0))
            ++depth;
        EXPECT_EQ(depth, chain.isEmpty() ? 0 : chain.count(u'/') + 1) << row.line;
        // The quiet flag is 0 here, so the pane must keep its own move to the new folder from
        // counting as a selection.
        EXPECT_TRUE(requests.calls.isEmpty()) << row.line;
    }
}

TEST_F(RemotePaneTest, ConnectNamesTheRootAndAsksForTheFirstFolder)
{
    struct Case {
        QString initialFolder;
        QString chain;
        QStringList calls;
    };
    // The initial folder is sent just as the profile has it, trailing slash included, while the
    // chain drops that slash. With no initial folder the server is asked where it is.
    const Case cases[] = {
        {QString(), QString(), {QStringLiteral("PWD")}},
        {QStringLiteral("pub/"), QStringLiteral("pub"), {QStringLiteral("CWD pub/")}},
        {QStringLiteral("/"), QString(), {QStringLiteral("CWD /")}},
        {QStringLiteral("/pub/linux"), QStringLiteral("pub/linux"), {QStringLiteral("CWD /pub/linux")}},
        // A quote inside the folder's name does not cut the chain short.
        {QStringLiteral("/odd\"name/"), QStringLiteral("odd\"name"), {QStringLiteral("CWD /odd\"name/")}},
    };
    for (const Case& row : cases) {
        // Leaves an old chain behind, so that the test notices if connecting adds to the tree
        // instead of replacing it.
        pane.ShowWorkingFolder("257 \"/stale/tree\"");
        requests.calls.clear();
        pane.OnConnected(demoProfile(row.initialFolder));
        EXPECT_EQ(pane.remoteRootLabel(), QStringLiteral("Demo (Remote)"));
        ASSERT_EQ(tree().topLevelItemCount(), 1);
        EXPECT_EQ(pane.remoteRoot()->text(0), QStringLiteral("Demo (Remote)"));
        EXPECT_EQ(chainOf(pane.remoteFolder()), row.chain) << row.initialFolder.toStdString();
        EXPECT_EQ(find(QStringLiteral("stale")), nullptr);
        EXPECT_EQ(requests.calls, row.calls) << row.initialFolder.toStdString();
    }
}

// The keyboard focus reaches the tree only after the connection has rebuilt it, as when the
// main window becomes active again once the Connect dialog has closed. Qt then makes the root
// the current item by itself: that is no selection, and the initial folder stays current.
TEST_F(RemotePaneTest, FocusArrivingAfterConnectKeepsTheInitialFolder)
{
    // A second window that holds the activation. While it does, setFocus on the tree only marks it
    // as the view's focus widget; the focus itself arrives once the view is activated.
    QWidget connectDialog;
    view.show();
    connectDialog.show();
    connectDialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&connectDialog));
    tree().setFocus(); // the Remote pane comes forward while the dialog is still active
    g_quietSelection = 1;
    pane.OnConnected(demoProfile(QStringLiteral("/pub/")));
    connectDialog.close();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree().hasFocus(); }));

    // A listing goes into the current folder. Had the arriving focus made the root current, docs
    // would hang below the root and the search for pub/docs would find nothing.
    pane.ShowListing("drwxr-xr-x 2 ftp ftp 512 Jan 12 10:15 docs\r\n");
    g_quietSelection = 0;
    EXPECT_EQ(chainOf(pane.remoteFolder()), QStringLiteral("pub"));
    ASSERT_NE(find(QStringLiteral("pub/docs")), nullptr);
    EXPECT_EQ(pane.remotePath(), QStringLiteral("/pub/"));
    requests.calls.clear();
    tree().setCurrentItem(find(QStringLiteral("pub/docs")));
    EXPECT_EQ(requests.calls, QStringList{QStringLiteral("CWD /pub/docs")});
}

TEST_F(RemotePaneTest, ALongRootLabelIsCutForTheItemOnly)
{
    const QString longName(300, QChar(u'\u00e9'));
    pane.OnConnected(CHostProfile(QStringLiteral("h"), longName));
    // The label keeps all 309 characters, 300 of the name and 9 of the suffix. The item shows the
    // first 129, all from the name, so its suffix is gone.
    EXPECT_EQ(pane.remoteRootLabel(), longName + QStringLiteral(" (Remote)"));
    EXPECT_EQ(pane.remoteRoot()->text(0), QString(129, QChar(u'\u00e9')));
}

TEST_F(RemotePaneTest, ListingAfterConnectFillsTheWorkingFolder)
{
    g_quietSelection = 1;
    pane.OnConnected(demoProfile(QString()));
    pane.ShowWorkingFolder("257 \"/home/ftp\" is the current directory");
    // Lines end in a bare newline here and in CR LF in connectAndListPub; both kinds must be
    // accepted.
    pane.ShowListing("drwxr-xr-x 2 ftp ftp 512 Jan 12 10:15 incoming\n"
                     "-rw-r--r-- 1 ftp ftp 4096 Jan 12 1999 read me.txt\n"
                     "lrwxrwxrwx 1 ftp ftp 7 Feb 3 10:00 bin -> usr/bin\n");

    QTreeWidgetItem* ftp = find(QStringLiteral("home/ftp"));
    ASSERT_NE(ftp, nullptr);
    EXPECT_EQ(childTexts(*ftp), (QStringList{QStringLiteral("incoming"), QStringLiteral("read me.txt"),
                                             QStringLiteral("bin -> usr/bin")}));
    EXPECT_EQ(tree().currentItem(), ftp);
    // The whole chain is opened, not only the listed folder, so that the new items are visible.
    EXPECT_TRUE(ftp->isExpanded());
    EXPECT_TRUE(find(QStringLiteral("home"))->isExpanded());
    EXPECT_EQ(imageOf(*ftp), tree_panes::ImageOpenFolder);
    EXPECT_EQ(imageOf(*ftp->child(0)), tree_panes::ImageClosedFolder);
    EXPECT_EQ(imageOf(*ftp->child(1)), tree_panes::ImageDocument);
    // A link gets the document image even when its target may be a folder, and its text keeps the
    // arrow and target.
    EXPECT_EQ(imageOf(*ftp->child(2)), tree_panes::ImageDocument);
    // The status is shown even while quiet; the program's own selection sends nothing.
    EXPECT_EQ(status.texts, QStringList{QStringLiteral("Contained: 3 items.")});
    // The single PWD stems from connecting; showing the folder and its listing adds no request.
    EXPECT_EQ(requests.calls, QStringList{QStringLiteral("PWD")});
    EXPECT_EQ(pane.remotePath(), QStringLiteral("/home/ftp/"));
    EXPECT_EQ(pane.remoteFolder(), ftp);
}

TEST_F(RemotePaneTest, ASecondListingReplacesTheChildren)
{
    connectAndListPub();
    QTreeWidgetItem* pub = find(QStringLiteral("pub"));
    tree().setCurrentItem(pub->child(1)); // a file: pub stays the current folder
    ASSERT_EQ(pane.remoteFolder(), pub);
    status.texts.clear();

    g_quietSelection = 1;
    // A total line lists nothing; a DOS line may follow a Unix one.
    pane.ShowListing("total 2\n"
                     "-rw-r--r-- 1 ftp ftp 1 Jan 12 1999 zeta\n"
                     "12-15-26  03:04PM       <DIR>          alpha\n"
                     "no line end");
    EXPECT_EQ(childTexts(*pub), (QStringList{QStringLiteral("zeta"), QStringLiteral("alpha")}));
    EXPECT_EQ(imageOf(*pub->child(1)), tree_panes::ImageClosedFolder);
    // The file that was current went away with the old children, so the selection must end on the
    // folder itself.
    EXPECT_EQ(tree().currentItem(), pub);
    EXPECT_EQ(status.texts, QStringList{QStringLiteral("Contained: 2 items.")});

    // A machine listing: the folder itself and its parent list nothing; names stay whole.
    pane.ShowListing("type=cdir; .\r\ntype=pdir; ..\r\ntype=file;size=7;  spaced name\r\ntype=dir; beta\r\n",
                     ListingStyle::Machine);
    // One space parts the facts from the name. The line has two, so the second belongs to the name
    // and must survive.
    EXPECT_EQ(childTexts(*pub), (QStringList{QStringLiteral(" spaced name"), QStringLiteral("beta")}));
    EXPECT_EQ(imageOf(*pub->child(1)), tree_panes::ImageClosedFolder);
    EXPECT_EQ(status.texts.last(), QStringLiteral("Contained: 2 items."));

    // An empty listing is a valid answer for an empty folder: it still clears the old items and
    // reports a count.
    pane.ShowListing("");
    EXPECT_EQ(pub->childCount(), 0);
    EXPECT_EQ(status.texts.last(), QStringLiteral("Contained: 0 items."));
    // Covers the selection of a file at the start as well, which was made with the quiet flag off.
    EXPECT_TRUE(requests.calls.isEmpty());
}

TEST_F(RemotePaneTest, AListingOfMillionsOfTinyLinesIsShownInPartAndSaysSo)
{
    connectAndListPub();
    QTreeWidgetItem* pub = find(QStringLiteral("pub"));
    status.texts.clear();

    // 64 MB of empty lines would be 32 million items; 100 000 entries are shown whole.
    pane.ShowListing(QByteArray(100000, '\n'));
    EXPECT_EQ(pub->childCount(), 100000);
    EXPECT_EQ(status.texts, QStringList{QStringLiteral("Contained: 100000 items.")});

    status.texts.clear();
    // 8 * 1024 * 1024 is 8388608 empty lines, and the file line makes 8388609. The first status
    // text gives this full total, not the number of items shown.
    pane.ShowListing(QByteArray(8 * 1024 * 1024, '\n') + "-rw-r--r-- 1 ftp ftp 1 Jan 12 1999 last\n");
    const int shown = pub->childCount();
    // The bounds leave the exact limit open: anything from 100000 up to just below a million
    // passes, and the second status text must name the number really shown.
    EXPECT_GE(shown, 100000);
    EXPECT_LT(shown, 1000000);
    EXPECT_EQ(status.texts,
              (QStringList{QStringLiteral("Contained: 8388609 items."),
                           QStringLiteral("Only the first %1 of 8388609 entries are shown.").arg(shown)}));
}

TEST_F(RemotePaneTest, SelectionSetsTheCurrentFolderAndAsksForIt)
{
    connectAndListPub();
    struct Case {
        const char* item;
        const char* text;
        const char* request; // empty: none
        const char* path;
        const char* folder;
    };
    // The order of the rows matters: each selects another item than the row before, also when the
    // second pass starts over, because setting the item that is already current signals nothing.
    // In the last row a file is picked after linux, and the path goes back to /pub/ without a
    // request.
    const Case cases[] = {
        {"pub/linux", "Select: linux (Folder) ", "CWD /pub/linux", "/pub/linux/", "pub/linux"},
        {"", "Select: Demo (Remote) (Folder) ", "CWD /", "/", ""},
        {"pub", "Select: pub (Folder) ", "CWD /pub", "/pub/", "pub"},
        {"pub/readme.txt", "Select: readme.txt - 4096 Bytes", "", "/pub/", "pub"},
        {"pub/latest -> linux", "Select: latest -> linux (Link) ", "", "/pub/", "pub"},
        {"pub/linux", "Select: linux (Folder) ", "CWD /pub/linux", "/pub/linux/", "pub/linux"},
        {"pub/caf\xe9.iso", "Select: caf\xe9.iso - 3221225472 Bytes", "", "/pub/", "pub"},
    };
    // The second pass shows that quiet silences only the status and the requests; the path and the
    // current folder must still follow the selection.
    for (const bool quiet : {false, true}) {
        for (const Case& row : cases) {
            status.texts.clear();
            requests.calls.clear();
            g_quietSelection = quiet;
            QTreeWidgetItem* item = find(wide(row.item));
            ASSERT_NE(item, nullptr) << row.item;
            tree().setCurrentItem(item);
            const QStringList noTexts;
            EXPECT_EQ(status.texts, quiet ? noTexts : QStringList{wide(row.text)}) << row.item;
            // A folder is requested without a trailing slash, though remotePath ends in one; files
            // and links request nothing.
            EXPECT_EQ(requests.calls, quiet || !*row.request ? noTexts : QStringList{wide(row.request)}) << row.item;
            EXPECT_EQ(pane.remotePath(), wide(row.path)) << row.item;
            EXPECT_EQ(pane.remoteFolder(), find(wide(row.folder))) << row.item;
        }
    }
}

TEST_F(RemotePaneTest, GetSelectionGivesOnlyAFile)
{
    connectAndListPub();
    QString path;
    QString name;
    std::int64_t size = -1;

    tree().setCurrentItem(find(wide("pub/caf\xe9.iso")));
    ASSERT_TRUE(pane.GetSelection(path, name, size));
    EXPECT_EQ(path, wide("/pub/caf\xe9.iso"));
    // Converting the name back must give the very byte the server sent, or a later command would
    // name another file.
    EXPECT_EQ(platform::wideToAnsi(name), QByteArray("caf\xe9.iso"));
    // 3221225472 is more than a signed 32-bit number can hold (2147483647), so this fails if the
    // size is narrowed on the way.
    EXPECT_EQ(size, 3221225472);

    for (const char* other : {"pub/linux", "pub/latest -> linux", ""}) {
        tree().setCurrentItem(find(wide(other)));
        EXPECT_FALSE(pane.GetSelection(path, name, size)) << other;
    }
    // With no current item at all the call must return false rather than reach for an item.
    tree().setCurrentItem(nullptr);
    EXPECT_FALSE(pane.GetSelection(path, name, size));
}

TEST_F(RemotePaneTest, NamesWithLineBreaksAreShownButNeverSent)
{
    connectAndListPub();
    g_quietSelection = 1;
    // Lines are split at the newline and a CR just before it is dropped, but the CR inside each
    // name stays part of it.
    pane.ShowListing("drwxr-xr-x 2 ftp ftp 512 Jan 12 10:15 bad\rfolder\r\n"
                     "-rw-r--r-- 1 ftp ftp 9 Jan 12 1999 bad\rfile\n");
    g_quietSelection = 0;
    requests.calls.clear();
    status.texts.clear();

    tree().setCurrentItem(find(QStringLiteral("pub/bad\rfolder")));
    EXPECT_TRUE(requests.calls.isEmpty());
    // The selection text still comes first, then message 153 in place of a request. FTP ends a
    // command at its line break, so such a name cannot travel in one.
    EXPECT_EQ(status.texts, (QStringList{QStringLiteral("Select: bad\rfolder (Folder) "), QStringLiteral("#153")}));

    tree().setCurrentItem(find(QStringLiteral("pub/bad\rfile")));
    QString path;
    QString name;
    std::int64_t size = 0;
    // The item is a file, yet it is refused because of its name, so no caller gets a path with a
    // line break in it.
    EXPECT_FALSE(pane.GetSelection(path, name, size));
}

TEST_F(RemotePaneTest, UserExpandAndCollapseSwitchTheFolderImage)
{
    connectAndListPub();
    QTreeWidgetItem* pub = find(QStringLiteral("pub"));
    // The listing has left pub expanded. Collapsing comes first so that both calls change
    // something, as expanding an open item signals nothing.
    tree().collapseItem(pub);
    EXPECT_EQ(imageOf(*pub), tree_panes::ImageClosedFolder);
    tree().expandItem(pub);
    EXPECT_EQ(imageOf(*pub), tree_panes::ImageOpenFolder);
}

TEST_F(RemotePaneTest, ResetRestartsAtTheRootAndAsksWhereTheServerIs)
{
    connectAndListPub();
    // The session goes on: the label keeps the profile's name, but the items are dropped and the
    // root is current until the server has answered PWD.
    pane.ResetRemoteTree();
    ASSERT_EQ(tree().topLevelItemCount(), 1);
    EXPECT_EQ(pane.remoteRoot()->text(0), QStringLiteral("Demo (Remote)"));
    EXPECT_EQ(pane.remoteRoot()->childCount(), 0);
    EXPECT_EQ(pane.remoteFolder(), pane.remoteRoot());
    EXPECT_EQ(requests.calls, QStringList{QStringLiteral("PWD")});
    // The quiet flag is off, so this also shows that making the root current again is not reported
    // as a selection.
    EXPECT_TRUE(status.texts.isEmpty());
}

TEST_F(RemotePaneTest, DisconnectLeavesTheSingleBareRoot)
{
    connectAndListPub();
    // Starts with a file selected below pub, so there is a current item and a folder other than
    // the root for the disconnect to discard.
    tree().setCurrentItem(find(QStringLiteral("pub/readme.txt")));
    status.texts.clear();
    pane.OnDisconnected();
    ASSERT_EQ(tree().topLevelItemCount(), 1);
    EXPECT_EQ(pane.remoteRoot()->text(0), QStringLiteral("(Remote)"));
    EXPECT_EQ(pane.remoteRootLabel(), QStringLiteral("(Remote)"));
    EXPECT_EQ(pane.remoteRoot()->childCount(), 0);
    EXPECT_EQ(pane.remoteFolder(), pane.remoteRoot());
    EXPECT_TRUE(status.texts.isEmpty());
    // With the connection gone nothing may be requested, not even the PWD that a reset sends.
    EXPECT_TRUE(requests.calls.isEmpty());
}

} // namespace
