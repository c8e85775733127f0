#include "views/LocalPane.h"

#include "framework/StatusSink.h"
#include "hosts/RomRange.h"
#include "platform/AnsiCodePage.h"
#include "platform/Registry.h"
#include "resources/SharedFonts.h"
#include "support/TempDevice.h"
#include "views/PictureFile.h"
#include "views/QuietSelection.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace {

class RecordingStatus : public StatusSink {
public:
    void ShowStatus(const QString& text, bool scroll) override
    {
        texts.append(text);
        scrolled = scrolled && scroll;
    }
    void ShowStatusId(int) override {}
    void PlayCue(int) override {}

    QStringList texts;
    bool scrolled = true;
};

class LocalPaneTest : public ::testing::Test {
protected:
    TempDevice temp;
    RecordingStatus status;
    RomRange rom;
    QWidget view;
    std::unique_ptr<LocalPane> pane;

    LocalPaneTest()
    {
        view.resize(240, 280);
        g_quietSelection = 1; // as the view sets it when it is constructed
    }

    void create()
    {
        pane = std::make_unique<LocalPane>(&view, status, temp.device(), rom,
                                           createSharedFont(QStringLiteral("Tahoma"), 13, false));
        pane->CreateLocalPane();
    }

    void makeFolder(const QString& devicePath) { QDir().mkpath(temp.devicePath(devicePath)); }

    void makeFile(const QString& devicePath, qint64 size = 0)
    {
        QFile file(temp.devicePath(devicePath));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
    }

    // The item that `path` names below the root, each component a child's text.
    QTreeWidgetItem* item(const QString& path) const
    {
        QTreeWidgetItem* current = pane->root();
        for (const QString& name : path.split(u'\\', Qt::SkipEmptyParts)) {
            QTreeWidgetItem* found = nullptr;
            for (int i = 0; current && i < current->childCount() && !found; ++i) {
                if (current->child(i)->text(0) == name)
                    found = current->child(i);
            }
            current = found;
        }
        return current;
    }

    QStringList children(const QString& path) const
    {
        QStringList texts;
        const QTreeWidgetItem* folder = item(path);
        for (int i = 0; folder && i < folder->childCount(); ++i)
            texts.append(folder->child(i)->text(0));
        return texts;
    }

    static int data(const QTreeWidgetItem* item) { return item->data(0, LocalPane::ItemDataRole).toInt(); }

    void select(const QString& path) { pane->tree()->setCurrentItem(item(path)); }
    void expand(const QString& path) { item(path)->setExpanded(true); }

    QString lastStatus() const { return status.texts.isEmpty() ? QString() : status.texts.last(); }
};

TEST_F(LocalPaneTest, RootNamesTheDeviceFromTheRegistry)
{
    struct Case {
        const char* name;
        const char* registryName; // nullptr: no value
        QString label;
    };
    const Case cases[] = {
        {"no value", nullptr, "My Machine (Local)"},
        {"empty value", "", "My Machine (Local)"},
        {"a device name", "Anna's Zenda", "Anna's Zenda (Local)"},
    };
    for (const Case& row : cases) {
        if (row.registryName) {
            platform::RegistryKey::open(temp.device(), platform::Hive::LocalMachine, QStringLiteral("Ident"), true)
                ->setString(QStringLiteral("Name"), QString::fromUtf8(row.registryName));
        }
        create();
        EXPECT_EQ(pane->deviceLabel(), row.label) << row.name;
        EXPECT_EQ(pane->root()->text(0), row.label) << row.name;
    }
}

TEST_F(LocalPaneTest, RootListsFoldersThenFilesWithRomBinAmongThem)
{
    makeFolder("\\apps");
    makeFolder("\\Zeta\\empty");
    makeFile("\\Windows\\win.ini");
    makeFile("\\b.txt");
    makeFile("\\Readme");
    makeFile("\\rom.c");
    makeFile("\\a.txt");
    create();

    EXPECT_EQ(pane->tree()->objectName(), "1000");
    EXPECT_EQ(children(""), QStringList({"apps", "Windows", "Zeta", "a.txt", "b.txt", "Readme", "ROM.BIN", "rom.c"}));
    EXPECT_EQ(data(pane->root()), 2);
    EXPECT_EQ(data(item("\\Windows")), 2);
    EXPECT_EQ(data(item("\\ROM.BIN")), 0);
    EXPECT_EQ(data(item("\\a.txt")), 0);
    // A placeholder only where there is something to expand: a file or a folder.
    EXPECT_EQ(children("\\apps"), QStringList());
    EXPECT_EQ(children("\\Windows"), QStringList({"Dummy"}));
    EXPECT_EQ(children("\\Zeta"), QStringList({"Dummy"}));
    EXPECT_EQ(data(item("\\Windows\\Dummy")), 0);

    // The root is read and expanded by the program: nothing selected, nothing shown.
    EXPECT_TRUE(pane->root()->isExpanded());
    EXPECT_EQ(pane->tree()->currentItem(), nullptr);
    EXPECT_EQ(pane->currentFolder(), pane->root());
    EXPECT_EQ(pane->localPath(), "\\");
    EXPECT_EQ(g_quietSelection, 0);
    EXPECT_TRUE(status.texts.isEmpty());
}

TEST_F(LocalPaneTest, ExpandingAFolderReadsItAndMakesItTheCurrentFolder)
{
    makeFolder("\\Windows\\Fonts");
    makeFile("\\Windows\\Fonts\\tahoma.ttf", 10);
    makeFile("\\Windows\\win.ini");
    makeFile("\\Windows\\Alpha.txt");
    create();

    expand("\\Windows");
    EXPECT_EQ(children("\\Windows"), QStringList({"Fonts", "Alpha.txt", "win.ini"}));
    EXPECT_EQ(data(item("\\Windows")), 3);
    EXPECT_EQ(pane->currentFolder(), item("\\Windows"));
    EXPECT_EQ(pane->localPath(), "\\Windows\\");
    EXPECT_EQ(lastStatus(), "Select: Windows (Folder) ");
    EXPECT_TRUE(status.scrolled);

    expand("\\Windows\\Fonts");
    EXPECT_EQ(children("\\Windows\\Fonts"), QStringList({"tahoma.ttf"}));
    EXPECT_EQ(pane->localPath(), "\\Windows\\Fonts\\");

    // Collapsing selects too; the children stay, and expanding again reads nothing twice.
    item("\\Windows")->setExpanded(false);
    EXPECT_EQ(pane->localPath(), "\\Windows\\");
    expand("\\Windows");
    EXPECT_EQ(children("\\Windows"), QStringList({"Fonts", "Alpha.txt", "win.ini"}));

    // Selecting the root makes it the current folder again.
    pane->tree()->setCurrentItem(pane->root());
    EXPECT_EQ(pane->currentFolder(), pane->root());
    EXPECT_EQ(pane->localPath(), "\\");
    EXPECT_EQ(lastStatus(), "Select: My Machine (Local) (Folder) ");
}

TEST_F(LocalPaneTest, SelectingAFileShowsItsSize)
{
    makeFolder("\\Temp");
    makeFile("\\a.txt", 5);
    makeFile("\\gone.txt", 7);
    makeFile("\\big.iso", 5LL << 30); // sparse: past 4 GiB without the disk space
    makeFile("\\Temp\\ROM.BIN", 12);
    create();
    expand("\\Temp");
    select("");

    QFile::remove(temp.devicePath("\\gone.txt"));
    const std::pair<QString, QString> cases[] = {
        {"\\ROM.BIN", "Select: ROM.BIN - 1048576 Bytes (fictious file!)"},
        {"\\a.txt", "Select: a.txt - 5 Bytes"},
        {"\\gone.txt", "Select: gone.txt (File) "},
        {"\\big.iso", "Select: big.iso - 5368709120 Bytes"},
        // Only the root's pseudo file stands for the memory range.
        {"\\Temp\\ROM.BIN", "Select: ROM.BIN - 12 Bytes"},
    };
    for (const auto& [path, text] : cases) {
        select(path);
        EXPECT_EQ(lastStatus(), text) << path.toStdString();
        // Selecting a file leaves the current folder where it was.
        EXPECT_EQ(pane->currentFolder(), pane->root());
    }

    // The pseudo file's size is the memory range's length at the time of the selection.
    rom.RomLength = 0x00400000;
    select("\\a.txt");
    select("\\ROM.BIN");
    EXPECT_EQ(lastStatus(), "Select: ROM.BIN - 4194304 Bytes (fictious file!)");

    // While the program selects, no status is shown.
    const qsizetype shown = status.texts.size();
    g_quietSelection = 1;
    select("\\a.txt");
    select("\\Temp");
    EXPECT_EQ(status.texts.size(), shown);
    EXPECT_EQ(pane->currentFolder(), item("\\Temp"));
}

TEST_F(LocalPaneTest, RefreshReadsTheCurrentFolderAgain)
{
    makeFolder("\\Docs");
    makeFile("\\Docs\\b.txt");
    makeFile("\\Docs\\d.txt");
    makeFile("\\a.txt");
    makeFile("\\z.txt");
    create();

    makeFile("\\M.txt");
    makeFolder("\\New");
    g_quietSelection = 1;
    pane->RefreshLocalFolder();
    EXPECT_EQ(children(""), QStringList({"Docs", "New", "Windows", "a.txt", "M.txt", "ROM.BIN", "z.txt"}));
    EXPECT_EQ(g_quietSelection, 0);
    EXPECT_EQ(data(pane->root()), 2);

    // A folder refreshed while collapsed and expanded later shows each entry once.
    select("\\Docs");
    makeFile("\\Docs\\c.txt");
    pane->RefreshLocalFolder();
    EXPECT_EQ(data(item("\\Docs")), 3);
    expand("\\Docs");
    EXPECT_EQ(children("\\Docs"), QStringList({"b.txt", "c.txt", "d.txt"}));

    // Refreshing while a file of the folder is selected keeps the current folder.
    select("\\Docs\\c.txt");
    QFile::remove(temp.devicePath("\\Docs\\c.txt"));
    pane->RefreshLocalFolder();
    EXPECT_EQ(children("\\Docs"), QStringList({"b.txt", "d.txt"}));
    EXPECT_EQ(pane->currentFolder(), item("\\Docs"));
    EXPECT_EQ(pane->localPath(), "\\Docs\\");
}

// The Local pane brought forward gives its tree the keyboard focus. In a tree that has no current
// item yet, Qt then makes the root current by itself: that is no selection of the user's, so no
// status text is shown and nothing is selected; a tap afterwards selects as always.
TEST_F(LocalPaneTest, FocusSelectsNothing)
{
    create();
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    pane->tree()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->tree()->hasFocus(); }));
    EXPECT_EQ(pane->tree()->currentItem(), nullptr);
    EXPECT_EQ(pane->currentFolder(), pane->root());
    EXPECT_TRUE(status.texts.isEmpty()) << status.texts.join(" | ").toStdString();

    select("");
    EXPECT_EQ(lastStatus(), "Select: My Machine (Local) (Folder) ");
}

// A file whose name holds bytes that are not UTF-8 (as a server's Latin-1 name is downloaded)
// is shown, found for a command, and reached by its path through the device.
TEST_F(LocalPaneTest, AFileWhoseNameIsNotUtf8IsShownAndReachable)
{
    makeFolder("\\Sub");
    const std::filesystem::path sub = temp.device().nativePath("\\Sub");
    std::ofstream(sub / "caf\xe9-x.txt", std::ios::binary) << "12345";
    const QString name = platform::ansiToWide("caf\xe9-x.txt");
    create();
    expand("\\Sub");
    EXPECT_EQ(children("\\Sub"), QStringList{name});
    select("\\Sub\\" + name);
    EXPECT_EQ(lastStatus(), "Select: " + name + " - 5 Bytes");

    QString localPath;
    QString selected;
    std::int64_t size = 0;
    ASSERT_TRUE(pane->GetSelection(localPath, selected, size));
    EXPECT_EQ(localPath, "\\Sub\\" + name);
    EXPECT_EQ(size, 5);
    // Renamed and removed by that path through the device.
    const QString renamed = "\\Sub\\" + platform::ansiToWide("d\xe9j\xe0.txt");
    ASSERT_TRUE(temp.device().renameFile(localPath, renamed));
    EXPECT_TRUE(std::filesystem::exists(sub / "d\xe9j\xe0.txt"));
    ASSERT_TRUE(temp.device().removeFile(renamed));
    pane->RefreshLocalFolder();
    EXPECT_EQ(children("\\Sub"), QStringList());
}

TEST_F(LocalPaneTest, SelectionForCommands)
{
    makeFolder("\\A");
    makeFolder("\\B");
    makeFile("\\A\\f.txt", 3);
    makeFile("\\B\\f.txt", 9);
    makeFile("\\a.txt", 5);
    makeFile("\\gone.txt");
    create();
    expand("\\A");

    struct Case {
        const char* name;
        QString selected; // empty: the root
        bool ok;
        QString localPath;
        std::int64_t size;
    };
    const Case cases[] = {
        {"the root", "", false, {}, 0},
        {"a folder", "\\A", false, {}, 0},
        {"the pseudo file", "\\ROM.BIN", true, "ROM.BIN", 1048576},
        {"a file", "\\a.txt", true, "\\a.txt", 5},
        {"a file that has gone", "\\gone.txt", false, {}, 0},
        // The current folder is B, the file stands in A: the file itself is meant.
        {"a file outside the current folder", "\\A\\f.txt", true, "\\A\\f.txt", 3},
    };
    QFile::remove(temp.devicePath("\\gone.txt"));
    for (const Case& row : cases) {
        select("\\B");
        if (row.selected.isEmpty())
            pane->tree()->setCurrentItem(pane->root());
        else
            select(row.selected);
        QString localPath;
        QString name;
        std::int64_t size = -1;
        ASSERT_EQ(pane->GetSelection(localPath, name, size), row.ok) << row.name;
        if (!row.ok)
            continue;
        EXPECT_EQ(localPath, row.localPath) << row.name;
        EXPECT_EQ(name, item(row.selected)->text(0)) << row.name;
        EXPECT_EQ(size, row.size) << row.name;
    }
}

TEST_F(LocalPaneTest, NothingSelectedAndAClearedTreeGiveNoSelection)
{
    create();
    QString localPath;
    QString name;
    std::int64_t size = 0;
    EXPECT_FALSE(pane->GetSelection(localPath, name, size));
    select("\\ROM.BIN");
    pane->ClearLocalTree();
    EXPECT_EQ(pane->tree()->topLevelItemCount(), 0);
    EXPECT_EQ(pane->root(), nullptr);
    EXPECT_FALSE(pane->GetSelection(localPath, name, size));
}

TEST_F(LocalPaneTest, PicturesThePane)
{
    makeFolder("\\My Documents\\Letters");
    makeFile("\\My Documents\\notes.txt", 1200);
    makeFolder("\\Program Files");
    makeFolder("\\Temp");
    makeFile("\\Windows\\win.ini", 300);
    makeFile("\\Windows\\tidewinder.exe", 180000);
    makeFile("\\autorun.inf", 40);
    create();
    expand("\\My Documents");
    select("\\My Documents\\notes.txt");
    view.show();
    EXPECT_TRUE(view.grab().save(pictureFile(temp.root(), QStringLiteral("local-pane.png"))));
}

} // namespace
