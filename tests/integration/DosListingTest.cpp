// The running client against a server that lists in the DOS layout, as IIS and the servers that
// imitate it do (played by the scripted server): its folders are folders that open, its sizes
// are the files' sizes, and a download completes.

#include "ClientSession.h"

#include "support/ScriptedFtpServer.h"
#include "views/RemoteItem.h"

#include <QJsonObject>
#include <optional>

namespace {

constexpr qint64 KeepSize = 100000;

const char* const IisListing = "12-15-26  03:04PM       <DIR>          docs\r\n"
                               "01-02-2026  11:00              100,000 keep.txt\r\n"
                               "01-02-2026  11:00        6,442,450,944 disk image.iso\r\n";

class DosListing : public RunningClient<::testing::Test> {
protected:
    void SetUp() override
    {
        m_server.emplace(QJsonObject{{"listing", IisListing},
                                     {"files", QJsonObject{{"/keep.txt", QJsonObject{{"size", KeepSize}}}}}});
        startClientFor(m_server->port(), QStringLiteral("user"), QStringLiteral("secret"));
    }

    const RemoteEntry& entryOf(const QString& name)
    {
        QTreeWidgetItem* const folder = remote().remoteFolder();
        for (int i = 0; i < folder->childCount(); ++i) {
            if (folder->child(i)->text(0) == name)
                return RemoteItem::from(folder->child(i))->entry();
        }
        throw std::runtime_error(name.toStdString() + " is not listed");
    }

    std::optional<ScriptedFtpServer> m_server;
};

TEST_F(DosListing, FoldersOpenAndFilesDownloadWithTheirSizes)
{
    connectAndList();
    EXPECT_EQ(childTexts(remote().remoteFolder()),
              (QStringList{QStringLiteral("docs"), QStringLiteral("keep.txt"), QStringLiteral("disk image.iso")}));
    EXPECT_EQ(entryOf(QStringLiteral("docs")).isFolder, 1);
    EXPECT_EQ(entryOf(QStringLiteral("keep.txt")).size, KeepSize);
    EXPECT_EQ(entryOf(QStringLiteral("disk image.iso")).size, 6442450944);

    ASSERT_TRUE(selectRemote(QStringLiteral("keep.txt")));
    ASSERT_TRUE(run(ID_FTP_DOWNLOAD));
    ASSERT_TRUE(waitForStatus(QStringLiteral("Operation successfully completed.")));
    EXPECT_EQ(readFile(deviceFile(QStringLiteral("keep.txt"))), ScriptedFtpServer::patternBytes(KeepSize));

    // Selecting the folder changes the server's folder, whose listing fills it.
    ASSERT_TRUE(selectRemote(QStringLiteral("docs")));
    EXPECT_TRUE(m_server->waitForCommand("CWD /docs", Patience));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return idle() && remote().remoteFolder()->text(0) == "docs" && remote().remoteFolder()->childCount() == 3;
        },
        Patience))
        << logText();
}

} // namespace
