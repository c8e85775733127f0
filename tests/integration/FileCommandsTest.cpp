// The FTP commands of the running client against real servers: download, upload (also of the
// device's memory as ROM.BIN), delete and rename on both sides, Stop, refusals, and the rules
// that enable them.

#include "ClientSession.h"

#include "dialogs/RenameDlg.h"
#include "platform/DeviceMemory.h"
#include "support/FileContents.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

// Fixture run once per test and FTP server. The tests start commands by id through run() and then
// wait on files, status texts or trees, because transfers and listings go on in the event loop
// after run() has returned.
class FileCommands : public ClientSession {
protected:
    // Callers compare the count before and after a step, since the log also holds the RNTO of
    // earlier renames.
    int rntoLines()
    {
        int count = 0;
        for (const LogLine& line : view().log().lines())
            count += line.sent && line.text.startsWith(QStringLiteral("RNTO"));
        return count;
    }
    bool enabled(int id) { return m_app->Commands().state(id).enabled; }
    // Idle with every line sent answered (the greeting answers none) and a listing last: a
    // refresh's folder change may be answered only after the listing before it has ended,
    // and then starts another.
    bool listingSettled()
    {
        // With the greeting, USER and PASS answered by 220, 331 and 230, sent is 2 and answered is
        // 3, hence the "sent + 1" below.
        int sent = 0, answered = 0;
        QString last;
        for (const LogLine& line : view().log().lines()) {
            sent += line.sent;
            // The space after the code leaves out the "230-" lines of a multi-line reply, and
            // [2-5] leaves out preliminary replies such as 150. A listing's command is therefore
            // counted once, by its closing 226.
            if (!line.sent && QRegularExpression(QStringLiteral("^[2-5]\\d\\d ")).match(line.text).hasMatch()) {
                ++answered;
                last = line.text;
            }
        }
        return idle() && answered == sent + 1 && last.startsWith(QStringLiteral("226"));
    }
    // Hidden files are included so that a leftover partial download would show up. ROM.BIN can be
    // selected in the local tree but is no file here, so a fresh device gives an empty list.
    QStringList deviceRoot()
    {
        return QDir(m_device.devicePath(QStringLiteral("\\"))).entryList(QDir::Files | QDir::Hidden);
    }

    // Has to be called before the rename command is run, as the dialog is modal. The name is
    // captured by copy because the handler runs after this method has returned.
    void renameTo(const QString& newName)
    {
        whenModal<CRenameDlg>([newName](CRenameDlg& dialog) {
            control<QLineEdit>(dialog, CRenameDlg::IDC_NEW_NAME)->setText(newName);
            dialog.accept();
        });
    }
};

TEST_P(FileCommands, DownloadAndUploadAreByteExactAndShowInTheTrees)
{
    // The three bytes over 2 MiB make the last block a partial one, and random content would be
    // altered by any line-end conversion.
    const QByteArray content = randomBytes(2 * 1024 * 1024 + 3);
    ftpServer().write("data.bin", content);
    connectAndList();

    ASSERT_TRUE(selectRemote("data.bin"));
    ASSERT_TRUE(run(ID_FTP_DOWNLOAD));
    ASSERT_TRUE(waitForStatus(QStringLiteral("Operation successfully completed.")));
    EXPECT_EQ(readFile(deviceFile("data.bin")), content);
    EXPECT_EQ(deviceRoot(), QStringList{"data.bin"}); // no sibling left behind
    ASSERT_TRUE(QTest::qWaitFor([&] { return childTexts(view().localPane().root()).contains("data.bin"); }, Patience));

    // The copy is made without the client knowing, so the local tree is refreshed before the item
    // is selected.
    QFile::copy(deviceFile("data.bin"), deviceFile("copy.bin"));
    ASSERT_TRUE(run(ID_VIEW_LOCAL));
    ASSERT_TRUE(run(ID_VIEW_REFRESH));
    ASSERT_TRUE(selectLocal("copy.bin"));
    ASSERT_TRUE(run(ID_FTP_UPLOAD));
    EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(ftpServer().root() + "/copy.bin") == content; }, Patience));
    EXPECT_TRUE(QTest::qWaitFor([&] { return childTexts(remote().remoteFolder()).contains("copy.bin"); }, Patience));
}

TEST_P(FileCommands, RomBinUploadsTheDeviceMemoryAndAnUnbackedRangeFaults)
{
    connectAndList();
    ASSERT_TRUE(selectLocal("ROM.BIN"));
    ASSERT_TRUE(run(ID_FTP_UPLOAD));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return readFile(ftpServer().root() + "/ROM.BIN") == platform::defaultRomImage(); }, Patience));
    // The file on the server can be complete while the client is still listing. The second upload
    // needs the engine idle, so the wait covers both the tree and the engine.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return childTexts(remote().remoteFolder()).contains("ROM.BIN") && idle(); }, Patience));

    m_app->document()->m_rom.RomBase = 0x10000000; // nothing backs this range
    ASSERT_TRUE(selectLocal("ROM.BIN"));
    ASSERT_TRUE(run(ID_FTP_UPLOAD));
    ASSERT_TRUE(waitForStatus(QStringLiteral("Operation aborted or error.")));
    // The abort status is waited for above; the fault's own message is looked for anywhere in the
    // box's text.
    EXPECT_TRUE(m_app->mainWindow()->statusBox()->windowText().contains("Catching memory exception. Aborting."));
}

TEST_P(FileCommands, StopKeepsAnOlderFileAndLeavesNoPartOfTheNewOne)
{
    // 96 MiB is meant to keep the transfer running until Stop is given. A download that ended
    // sooner would report success and fail the test.
    ftpServer().write("big.bin", randomBytes(96 * 1024 * 1024));
    ASSERT_TRUE(writeFileContents(deviceFile("big.bin"), "the older file"));
    connectAndList();

    ASSERT_TRUE(selectRemote("big.bin"));
    ASSERT_TRUE(run(ID_FTP_DOWNLOAD));
    // Stop becoming available is the sign that the transfer has begun; the checks below hold only
    // from then on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabled(ID_FTP_STOP); }, Patience));
    // While the transfer runs only Connect (to disconnect) and Stop are offered.
    for (int id : {ID_FTP_DOWNLOAD, ID_FTP_UPLOAD, ID_FTP_DELETE, ID_FTP_RENAME, ID_FTP_ASCII, ID_FTP_BINARY})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(ID_FTP_CONNECT));
    ASSERT_TRUE(run(ID_FTP_STOP));
    ASSERT_TRUE(waitForStatus(QStringLiteral("Operation aborted or error.")));
    // The old content must be intact and the file alone in its folder, so the part received has
    // neither replaced it nor stayed beside it.
    EXPECT_EQ(readFile(deviceFile("big.bin")), "the older file");
    EXPECT_EQ(deviceRoot(), QStringList{"big.bin"});
}

TEST_P(FileCommands, ADownloadTheServerRefusesLeavesNothingAndTheEngineIdle)
{
    connectAndList();
    // Selected while the tree still lists the file; the client learns that it is gone only from
    // the server's refusal.
    ASSERT_TRUE(selectRemote("welcome.txt"));
    QFile::remove(ftpServer().root() + "/welcome.txt"); // gone behind the client's back
    ASSERT_TRUE(run(ID_FTP_DOWNLOAD));
    ASSERT_TRUE(waitForStatus(QStringLiteral("Operation rejected by host. See log for red ink.")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return deviceRoot().isEmpty(); }, Patience));
    EXPECT_TRUE(enabled(ID_FTP_DOWNLOAD));
}

TEST_P(FileCommands, DeleteAsksWhenConfirmDeleteIsOnAndActsOnBothSides)
{
    connectAndList();
    // The canned answer stands for the user's choice, and each question's text is recorded.
    // Answering no must leave the file on the server.
    m_questions.answer = false;
    ASSERT_TRUE(selectRemote("welcome.txt"));
    ASSERT_TRUE(run(ID_FTP_DELETE));
    EXPECT_EQ(m_questions.texts, QStringList{QStringLiteral("Delete local / remote file?")});
    EXPECT_TRUE(QFile::exists(ftpServer().root() + "/welcome.txt"));

    m_questions.answer = true;
    ASSERT_TRUE(run(ID_FTP_DELETE));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(ftpServer().root() + "/welcome.txt"); }, Patience));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !childTexts(remote().remoteFolder()).contains("welcome.txt"); }, Patience))
        << logText();

    m_app->settings.ConfirmDelete = 0;
    // Opening for writing creates an empty file, which the temporary QFile closes at the end of
    // the statement.
    QFile(deviceFile("local.txt")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(run(ID_VIEW_LOCAL));
    ASSERT_TRUE(run(ID_VIEW_REFRESH));
    ASSERT_TRUE(selectLocal("local.txt"));
    // The remote delete's listings may still run (Delete is offered again once they are done).
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabled(ID_FTP_DELETE); }, Patience));
    ASSERT_TRUE(run(ID_FTP_DELETE));
    // The two questions come from the two remote deletes, the declined one and the accepted one.
    EXPECT_EQ(m_questions.texts.size(), 2); // asked nothing more
    // Checked without waiting: a local delete is finished when run() returns, unlike a remote one,
    // which needs the server's reply.
    EXPECT_FALSE(QFile::exists(deviceFile("local.txt")));
    EXPECT_EQ(lastStatus(), QStringLiteral("Delete successful."));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !childTexts(view().localPane().root()).contains("local.txt"); }, Patience));
}

TEST_P(FileCommands, RenameWorksOnBothSidesAndARefusedRnfrSendsNoRnto)
{
    connectAndList();
    ASSERT_TRUE(selectRemote("welcome.txt"));
    renameTo(QStringLiteral("hello.txt"));
    ASSERT_TRUE(run(ID_FTP_RENAME));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(ftpServer().root() + "/hello.txt"); }, Patience));
    // Seeing the new name is not enough: another listing may still follow and disturb the
    // selection made next.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return childTexts(remote().remoteFolder()).contains("hello.txt") && listingSettled(); }, Patience))
        << logText();

    ASSERT_TRUE(selectRemote("hello.txt"));
    // With the file gone the server refuses RNFR, and the client must then give up before sending
    // RNTO.
    QFile::remove(ftpServer().root() + "/hello.txt");
    renameTo(QStringLiteral("again.txt"));
    const int rntoBefore = rntoLines();
    ASSERT_TRUE(run(ID_FTP_RENAME));
    EXPECT_TRUE(waitForStatus(QStringLiteral("Rename denied by host.")));
    EXPECT_EQ(rntoLines(), rntoBefore);

    QFile(deviceFile("old.txt")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(run(ID_VIEW_LOCAL));
    ASSERT_TRUE(run(ID_VIEW_REFRESH));
    ASSERT_TRUE(selectLocal("old.txt"));
    // A leading backslash is accepted and means the device's root, so the file ends up there as
    // new.txt.
    renameTo(QStringLiteral("\\new.txt"));
    ASSERT_TRUE(run(ID_FTP_RENAME));
    EXPECT_EQ(lastStatus(), QStringLiteral("Rename successful."));
    EXPECT_EQ(deviceRoot(), QStringList{"new.txt"});

    ASSERT_TRUE(QTest::qWaitFor([&] { return childTexts(view().localPane().root()).contains("new.txt"); }, Patience));
    ASSERT_TRUE(selectLocal("new.txt"));
    renameTo(QStringLiteral("\\..\\..\\outside.txt")); // stays on the device whatever is typed
    ASSERT_TRUE(run(ID_FTP_RENAME));
    // Climbing out of the device's folder could lead to the test's root or to the folder above it,
    // so both are checked.
    EXPECT_FALSE(QFile::exists(QDir(m_device.root()).filePath("outside.txt")));
    EXPECT_FALSE(QFile::exists(QDir(m_device.root()).filePath("../outside.txt")));
}

TEST_P(FileCommands, CommandsAreOfferedByStateAndPane)
{
    // The three flags say whether the command is expected to be enabled with the local, remote or
    // log pane in front.
    struct Row {
        int id;
        bool local, remote, log;
    };
    const auto check = [&](const char* state, std::initializer_list<Row> rows) {
        for (const Row& row : rows) {
            for (auto [pane, command, expected] :
                 {std::tuple{"local", ID_VIEW_LOCAL, row.local}, std::tuple{"remote", ID_VIEW_REMOTE, row.remote},
                  std::tuple{"log", ID_VIEW_LOG, row.log}}) {
                // The pane is switched before each look because the enabled state depends on it:
                // when connected, Upload is expected on the local pane only and Download on the
                // remote pane only.
                run(command);
                EXPECT_EQ(enabled(row.id), expected) << state << ", " << pane << " pane, command " << row.id;
            }
        }
    };
    // Delete and Rename are expected on the remote pane even without a connection; only the log
    // pane rules them out.
    check("not connected", {{ID_FTP_CONNECT, true, true, true},
                            {ID_FTP_ASCII, false, false, false},
                            {ID_FTP_BINARY, false, false, false},
                            {ID_FTP_UPLOAD, false, false, false},
                            {ID_FTP_DOWNLOAD, false, false, false},
                            {ID_FTP_DELETE, true, true, false},
                            {ID_FTP_RENAME, true, true, false},
                            {ID_FTP_STOP, false, false, false}});
    connectAndList();
    check("connected", {{ID_FTP_CONNECT, true, true, true},
                        {ID_FTP_ASCII, true, true, true},
                        {ID_FTP_BINARY, true, true, true},
                        {ID_FTP_UPLOAD, true, false, false},
                        {ID_FTP_DOWNLOAD, false, true, false},
                        {ID_FTP_DELETE, true, true, false},
                        {ID_FTP_RENAME, true, true, false},
                        {ID_FTP_STOP, false, false, false}});
    // Connect doubles as the sign of a live connection, and binary is the mode a new connection
    // starts in. Choosing ASCII must clear the binary mark, as the two exclude each other.
    EXPECT_TRUE(m_app->Commands().state(ID_FTP_CONNECT).checked);
    EXPECT_TRUE(m_app->Commands().state(ID_FTP_BINARY).checked);
    ASSERT_TRUE(run(ID_FTP_ASCII));
    EXPECT_TRUE(m_app->Commands().state(ID_FTP_ASCII).checked);
    EXPECT_FALSE(m_app->Commands().state(ID_FTP_BINARY).checked);
}

TEST_P(FileCommands, ClosingWhileConnectedSavesTheHostsAndDisconnects)
{
    connectAndList();
    // Changed in memory only, so the name outlives this client only if closing writes the hosts
    // out.
    m_app->document()->m_hostList.back()->FriendlyName = QStringLiteral("Renamed server");
    m_app->ExitInstance();
    // The document may be gone after the exit, so it is tested before it is asked about the
    // connection.
    EXPECT_FALSE(m_app->document() && m_app->document()->IsConnected());
    // The old client is destroyed before the next one starts, so the name found below was read
    // back from storage.
    m_app.reset();
    startClient();
    EXPECT_EQ(m_app->document()->m_hostList.back()->FriendlyName, QStringLiteral("Renamed server"));
}

INSTANTIATE_FOR_EACH_FTP_SERVER(FileCommands);

} // namespace
