// The test servers, spoken to with raw sockets: greeting, login, active-mode transfers, writes
// below the root, and a stop that leaves nothing behind.
#include "support/FtpServerFixture.h"
#include "support/ProcessTree.h"
#include "support/RawFtpClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using rawftp::ControlConnection;
using rawftp::DataMode;
using rawftp::Transfer;

Transfer activeTransfer(ControlConnection& control, const QByteArray& command, const QByteArray& upload = {})
{
    return rawftp::transfer(control, DataMode::Active, command, upload);
}

ControlConnection loggedIn(const FtpServer& server)
{
    ControlConnection control(server.port());
    EXPECT_EQ(control.reply(), 220);
    EXPECT_EQ(control.command("USER " + server.user().toUtf8()), 331);
    EXPECT_EQ(control.command("PASS " + server.password().toUtf8()), 230);
    return control;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class FtpServerSessionTest : public FtpServerTest {};

TEST_P(FtpServerSessionTest, LogsInAndListsAFolderInActiveMode)
{
    ftpServer().write("folder/first.txt", "one");
    ftpServer().write("folder/second.txt", "two");
    ControlConnection control = loggedIn(ftpServer());

    const Transfer listing = activeTransfer(control, "LIST folder");
    EXPECT_TRUE(listing.preliminary == 150 || listing.preliminary == 125) << listing.preliminary;
    EXPECT_EQ(listing.final, 226);
    EXPECT_TRUE(listing.received.contains("first.txt")) << listing.received.constData();
    EXPECT_TRUE(listing.received.contains("second.txt")) << listing.received.constData();
    EXPECT_EQ(control.command("QUIT"), 221);
}

TEST_P(FtpServerSessionTest, RefusesAWrongPassword)
{
    ControlConnection control(ftpServer().port());
    EXPECT_EQ(control.reply(), 220);
    EXPECT_EQ(control.command("USER " + ftpServer().user().toUtf8()), 331);
    EXPECT_EQ(control.command("PASS not-" + ftpServer().password().toUtf8()), 530);
}

TEST_P(FtpServerSessionTest, ClientMakesFoldersUploadsRenamesAndDeletesBelowTheRoot)
{
    FtpServer& server = ftpServer();
    const QString given = server.write("given.txt", "from the test");
    ControlConnection control = loggedIn(server);

    EXPECT_EQ(control.command("MKD made"), 257);
    EXPECT_EQ(activeTransfer(control, "STOR made/upload.bin", "uploaded bytes").final, 226);
    EXPECT_EQ(contents(server.root() + "/made/upload.bin"), "uploaded bytes");
    EXPECT_EQ(control.command("RNFR given.txt"), 350);
    EXPECT_EQ(control.command("RNTO made/renamed.txt"), 250);
    EXPECT_EQ(control.command("DELE made/upload.bin"), 250);

    EXPECT_FALSE(QFileInfo::exists(given));
    EXPECT_EQ(contents(server.root() + "/made/renamed.txt"), "from the test");
    EXPECT_FALSE(QFileInfo::exists(server.root() + "/made/upload.bin"));
}

TEST_P(FtpServerSessionTest, StoppingLeavesNoProcessAndNoFolder)
{
    ControlConnection control = loggedIn(ftpServer());
    std::vector<pid_t> started = processes::descendantsOf(static_cast<pid_t>(ftpServer().processId()));
    started.push_back(static_cast<pid_t>(ftpServer().processId()));
    const QString folder = QFileInfo(ftpServer().root()).path();
    ASSERT_TRUE(QFileInfo::exists(folder));

    stopFtpServer();

    for (pid_t pid : started)
        EXPECT_FALSE(processes::isRunning(pid)) << pid;
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(control.closedByServer());
}

INSTANTIATE_FOR_EACH_FTP_SERVER(FtpServerSessionTest);

TEST(FtpServerFiles, PathsThatLeaveTheRootAreRefused)
{
    FtpServer server(FtpServerKind::Pyftpdlib);
    for (const char* path : {"../outside.txt", "inside/../../outside.txt", "/tmp/outside.txt"})
        EXPECT_THROW(server.write(path, "x"), std::runtime_error) << path;
    EXPECT_EQ(server.mkdir("a/b/../c"), server.root() + "/a/c");
}
