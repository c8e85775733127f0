// The engine against a scripted server that answers as real servers do on their unhappy paths:
// refusals, aborts, a lost connection in the middle of a transfer, Stop at any moment, replies
// in pieces or without end. Whatever happens, the engine ends up idle, no partial file is left,
// an older file stays as it was, the user is told, and the next command works.

#include "ScriptedSession.h"

#include "platform/AnsiCodePage.h"
#include "resources/StringIds.h"
#include "support/CaseNames.h"
#include "support/HostsTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <thread>

namespace {

// Every way a transfer can end, for each kind of transfer.
struct Ending {
    const char* name;
    const char* command; // "LIST", "RETR" or "STOR"
    QJsonArray steps;    // the server's answer to the transfer line
    bool stop;           // Stop is pressed once the transfer runs
    int statusId;        // what the user is told
    bool connectionLost; // the server ended the session
    // Every command line the server receives, in order, up to the listing afterwards (in
    // passive mode EPSV stands where PORT does).
    QList<QByteArray> wire;
    int passiveStatusId = 0; // what the user is told in passive mode, when it differs
    bool passive = false;
};

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << (ending.passive ? "passive " : "active ") << ending.command << ", " << ending.name;
}

std::vector<Ending> endings()
{
    const QList<QByteArray> login{"USER user", "PASS secret"};
    const QList<QByteArray> listing{"TYPE A", AnyPort, "LIST"};
    std::vector<Ending> cases;
    for (const char* command : {"LIST", "RETR", "STOR"}) {
        const bool upload = QByteArray(command) == "STOR";
        const QJsonObject partial = upload ? QJsonObject{{"readData", 65536}} : sendData(65536);
        const QJsonObject untilClosed = upload ? ReadAll : DataWithoutEnd;
        const QJsonObject whole = upload ? ReadAll : QJsonObject{{"sendData", "file"}};
        const QList<QByteArray> transfer = QByteArray(command) == "LIST" ? listing
                                           : upload ? QList<QByteArray>{"TYPE I", AnyPort, "STOR copy.bin"}
                                                    : QList<QByteArray>{"TYPE I", AnyPort, "RETR big.bin"};
        // The session stays and lists; or the server ended it, and a new one lists.
        const QList<QByteArray> stays = login + transfer + listing;
        const QList<QByteArray> lost = login + transfer + login + listing;
        cases.push_back(
            {"refused 550", command, {send("550 Not enough privileges.\r\n")}, false, IDS_REJECTED, false, stays});
        cases.push_back({"refused 553", command, {send("553 Not allowed.\r\n")}, false, IDS_REJECTED, false, stays});
        cases.push_back(
            {"refused 425", command, {send("425 Can't open data connection.\r\n")}, false, IDS_REJECTED, false, stays});
        cases.push_back({"aborted 426",
                         command,
                         {send("150 Here it comes.\r\n"), Connect, partial, CloseData,
                          send("426 Connection closed; transfer aborted.\r\n")},
                         false,
                         IDS_ABORTED,
                         false,
                         stays});
        cases.push_back(
            {"aborted 451",
             command,
             {send("150 Here it comes.\r\n"), Connect, partial, CloseData, send("451 Local error in processing.\r\n")},
             false,
             IDS_ABORTED,
             false,
             stays});
        cases.push_back({"ended without a go-ahead",
                         command,
                         {send("226 Nothing to send.\r\n")},
                         false,
                         IDS_ABORTED,
                         false,
                         stays});
        cases.push_back({"stopped",
                         command,
                         {send("150 Here it comes.\r\n"), Connect, untilClosed, send("426 Transfer aborted.\r\n")},
                         true,
                         IDS_ABORTED,
                         false,
                         stays});
        cases.push_back({"421 in the middle",
                         command,
                         {send("150 Here it comes.\r\n"), Connect, partial, send("421 Timeout.\r\n"), CloseControl},
                         false,
                         IDS_CONNECTION_LOST,
                         true,
                         lost});
        cases.push_back({"control connection closed in the middle",
                         command,
                         {send("150 Here it comes.\r\n"), Connect, partial, CloseControl},
                         false,
                         IDS_CONNECTION_LOST,
                         true,
                         lost});
        // Everything went over the data connection, but the final word never came.
        cases.push_back({"control connection closed after all the data",
                         command,
                         {send("150 Here it comes.\r\n"), Connect, whole, CloseData, CloseControl},
                         false,
                         IDS_CONNECTION_LOST,
                         true,
                         lost});
        cases.push_back({"go-ahead, then silence",
                         command,
                         {send("150 Here it comes.\r\n"), Silent},
                         false,
                         IDS_TRY_PASSIVE,
                         true,
                         lost,
                         IDS_DATA_STALLED});
    }
    // The same endings with the data connections made by the client.
    const std::size_t active = cases.size();
    for (std::size_t i = 0; i < active; ++i) {
        Ending passive = cases[i];
        passive.passive = true;
        if (passive.passiveStatusId)
            passive.statusId = passive.passiveStatusId;
        std::ranges::replace(passive.wire, AnyPort, QByteArray("EPSV"));
        cases.push_back(passive);
    }
    return cases;
}

class TransferEndings : public ::testing::TestWithParam<Ending> {};

TEST_P(TransferEndings, LeaveTheEngineIdleNothingBehindAndTheNextListingWorking)
{
    const Ending& ending = GetParam();
    const QByteArray command = ending.command;
    // Only the first transfer of that kind misbehaves; the listing afterwards is a plain one.
    QJsonObject first = rule(ending.command, ending.steps);
    first["nth"] = 1;
    ScriptedSession session(QJsonArray{first});
    session.rig.settings.PassiveMode = ending.passive ? 1 : 0;
    ASSERT_TRUE(session.rig.connect());

    const QString local = session.rig.local.filePath("big.bin");
    ASSERT_TRUE(writeFileContents(local, "the older file"));
    if (command == "LIST") {
        session.rig.document.RequestListing();
    } else if (command == "RETR") {
        session.download(local);
    } else {
        QFile big(session.rig.local.filePath("upload.bin"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write(ScriptedFtpServer::patternBytes(FileSize));
        big.close();
        session.upload(big.fileName());
    }
    // Busy from the request on, unless a quick refusal has already ended the transfer.
    ASSERT_TRUE(session.rig.document.IsBusy() || session.rig.status.showedId(ending.statusId));
    if (ending.stop) {
        // The data moves as soon as the server has its data connection.
        ASSERT_TRUE(QTest::qWaitFor([&] { return session.server.dataConnections() == 1; }, Patience));
        session.rig.document.OnStop();
    }

    ASSERT_TRUE(QTest::qWaitFor([&] { return session.rig.status.showedId(ending.statusId); }, Patience));
    ASSERT_TRUE(session.rig.waitIdle());
    EXPECT_EQ(session.rig.view.count(WM_FTP_TRANSFER_DONE), 0);
    if (command == "LIST") {
        EXPECT_TRUE(session.rig.view.listings().empty());
    }
    // An older file of the same name is as it was, and nothing else is left in its folder.
    EXPECT_TRUE(QTest::qWaitFor([&] { return session.rig.partialSize() < 0; }, Patience));
    EXPECT_EQ(fileContents(local), "the older file");

    if (ending.connectionLost) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !session.rig.document.IsConnected(); }, Patience));
        ASSERT_TRUE(session.rig.connect());
    }
    EXPECT_TRUE(session.rig.listAgain());
    EXPECT_EQ(normalised(session.server.commands()), ending.wire);
}

INSTANTIATE_TEST_SUITE_P(Endings, TransferEndings, ::testing::ValuesIn(endings()),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                             return testNameOf(std::string(info.param.passive ? "passive " : "active ")
                                               + info.param.command + " " + info.param.name);
                         });

TEST(HostileServer, ADownloadCutShortAndConfirmedByTheServerReplacesNothing)
{
    // The server sends half the file and closes the data connection, then says 426: the end of
    // the data alone does not make the download complete.
    ScriptedSession session(QJsonArray{rule("RETR", {send("150 Here it comes.\r\n"), Connect, sendData(FileSize / 2),
                                                     CloseData, send("426 Transfer aborted.\r\n")})});
    ASSERT_TRUE(session.rig.connect());
    const QString local = session.rig.local.filePath("big.bin");
    ASSERT_TRUE(writeFileContents(local, "older"));
    session.download(local);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.rig.status.showedId(IDS_ABORTED); }, Patience));
    ASSERT_TRUE(session.rig.waitIdle());
    EXPECT_EQ(fileContents(local), "older");
    EXPECT_EQ(session.rig.status.cues(), std::vector<int>{0});
}

TEST(HostileServer, DisconnectDuringATransferLeavesACleanEngineForTheNextConnection)
{
    ScriptedSession session(QJsonArray{rule("RETR", {send("150 Here it comes.\r\n"), Connect, DataWithoutEnd})});
    ASSERT_TRUE(session.rig.connect());
    const QString local = session.rig.local.filePath("big.bin");
    session.download(local);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.rig.partialSize() > 0; }, Patience));
    session.rig.document.ToggleConnection();
    EXPECT_FALSE(session.rig.document.IsConnected());
    EXPECT_FALSE(session.rig.document.IsBusy());

    ASSERT_TRUE(session.rig.connect());
    EXPECT_FALSE(session.rig.document.IsBusy());
    EXPECT_TRUE(session.rig.listAgain());
    EXPECT_TRUE(QTest::qWaitFor([&] { return session.rig.partialSize() < 0; }, Patience));
    EXPECT_FALSE(QFile::exists(local));
}

TEST(HostileServer, StopReachesATransferThatWaitsForASilentServer)
{
    ScriptedSession session(QJsonArray{rule("LIST", {Silent})});
    ASSERT_TRUE(session.rig.connect());
    session.rig.document.RequestListing();
    ASSERT_TRUE(session.server.waitForCommand("LIST", Patience));
    ASSERT_TRUE(session.rig.document.IsBusy()); // Stop is offered while the server is silent
    session.rig.document.OnStop();
    ASSERT_TRUE(session.rig.waitIdle());
    EXPECT_TRUE(session.rig.status.showedId(IDS_ABORTED));
    // The server never answered the listing: the connection it left hanging is ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !session.rig.document.IsConnected(); }, Patience));
}

TEST(HostileServer, StopReachesAnUploadToAServerThatStopsReading)
{
    // Far more than any socket buffers hold, so that the sender finds them full.
    constexpr qint64 Size = 64 * 1024 * 1024;
    ScriptedSession session(QJsonArray{rule(
        "STOR", {send("150 Go on.\r\n"), Connect, QJsonObject{{"readData", 65536}}, QJsonObject{{"sleep", 60000}}})});
    ASSERT_TRUE(session.rig.connect());
    QFile big(session.rig.local.filePath("upload.bin"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(Size));
    big.close();
    session.upload(big.fileName());
    // The server has read its part and reads no more. The sender then fills the socket buffers
    // and waits, which nothing shows: a moment passes for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.server.uploaded("copy.bin").size() == 65536; }, Patience));
    QTest::qWait(100);
    session.rig.document.OnStop();
    // Not held up by a send that waits for the server: well before the server's pause ends.
    EXPECT_TRUE(session.rig.waitIdle());
    EXPECT_TRUE(session.rig.status.showedId(IDS_ABORTED));
}

TEST(HostileServer, StopAtAnyMomentOfADownloadEndsItOnceAndLeavesTheEngineReady)
{
    // Stop comes a little later each time: before the control worker takes the download, while
    // the data worker is handed it, while it listens or connects, while data moves, after the
    // end. Wherever it lands the download ends once (one cue), the engine is idle, the older
    // file is either kept or wholly replaced, and the next download starts.
    for (const bool passive : {false, true}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        ScriptedSession session(QJsonArray{});
        session.rig.settings.PassiveMode = passive ? 1 : 0;
        ASSERT_TRUE(session.rig.connect());
        const QString local = session.rig.local.filePath("big.bin");
        const QByteArray whole = ScriptedFtpServer::patternBytes(FileSize);
        std::size_t ends = 0;
        for (int delay = 0; delay < 4000; delay += 200) { // µs
            SCOPED_TRACE(delay);
            session.download(local);
            std::this_thread::sleep_for(std::chrono::microseconds(delay)); // the moment of this round
            session.rig.document.OnStop();
            ++ends;
            ASSERT_TRUE(QTest::qWaitFor([&] { return session.rig.status.cues().size() >= ends; }, Patience));
            ASSERT_TRUE(session.rig.waitIdle());
            ASSERT_TRUE(QTest::qWaitFor([&] { return session.rig.partialSize() < 0; }, Patience));
            const QByteArray kept = fileContents(local);
            EXPECT_TRUE(kept.isEmpty() || kept == whole);
        }
        QTest::qWait(100); // time for a second end of a download to show, were there one
        EXPECT_EQ(session.rig.status.cues().size(), ends);
        EXPECT_TRUE(session.rig.listAgain());
    }
}

TEST(HostileServer, DeleteAndRenameWaitForTheListingSetUpAndReadTheirOwnReplies)
{
    // The listing's TYPE is answered late; the DELE is refused. A DELE sent at once would take
    // the listing's 200 for its own.
    ScriptedSession session(QJsonArray{rule("TYPE", {QJsonObject{{"sleep", 300}}, send("200 Type set.\r\n")}),
                                       rule("DELE", {send("550 No such file.\r\n")}),
                                       rule("RNFR", {send("550 No such file.\r\n")})});
    ASSERT_TRUE(session.rig.connect());
    session.rig.document.RequestListing();
    session.rig.document.OnDelete();
    session.rig.document.OnRename(); // no rename dialog: nothing is sent
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.rig.view.listings().size() == 1; }, Patience));
    ASSERT_TRUE(session.server.waitForCommand("DELE", Patience));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return session.rig.status.showedId(IDS_REJECTED) || session.rig.status.showedId(IDS_DELETED); },
        Patience));
    EXPECT_FALSE(session.rig.status.showedId(IDS_DELETED));
    QList<QByteArray> sent = session.server.commands();
    sent.erase(sent.begin(), sent.begin() + 2); // USER, PASS
    ASSERT_GE(sent.size(), 4);
    EXPECT_EQ(sent[0], "TYPE A");
    EXPECT_TRUE(sent[1].startsWith("PORT "));
    EXPECT_EQ(sent[2], "LIST");
    EXPECT_EQ(sent[3], "DELE /gone.txt");
}

TEST(HostileServer, RefusedSetUpsAndFolderChangesAreReportedAndTheConnectionStays)
{
    struct Case {
        const char* name;
        QJsonArray rules;
        int refusals; // told after the folder change: of its listing's set-up, or of CWD and PWD
    };
    const Case cases[] = {
        {"TYPE refused", QJsonArray{rule("TYPE", {send("504 Type not implemented.\r\n")})}, 1},
        {"PORT refused", QJsonArray{rule("PORT", {send("500 Illegal PORT command.\r\n")})}, 1},
        {"everything refused", QJsonArray{rule("*", {send("500 Unknown command.\r\n")})}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonArray rules = c.rules;
        for (const char* login : {"PASS", "USER"}) // the login still goes through
            rules.prepend(rule(login, {send(login == QByteArray("USER") ? "331 Go on.\r\n" : "230 In.\r\n")}));
        ScriptedSession session(rules);
        ASSERT_TRUE(session.rig.connect());
        session.rig.document.RequestListing();
        EXPECT_TRUE(QTest::qWaitFor([&] { return session.rig.status.showedId(IDS_REJECTED); }, Patience));
        EXPECT_TRUE(session.rig.waitIdle());
        const auto refusals = [&] { return std::ranges::count(session.rig.status.ids(), IDS_REJECTED); };
        const auto before = refusals();
        session.rig.document.ChangeRemoteFolder(QStringLiteral("/pub"));
        ASSERT_TRUE(session.server.waitForCommand("CWD", Patience));
        ASSERT_TRUE(QTest::qWaitFor([&] { return refusals() == before + c.refusals; }, Patience));
        EXPECT_TRUE(session.rig.document.IsConnected());
        EXPECT_FALSE(session.rig.status.showedId(IDS_CONNECTION_LOST));
        EXPECT_EQ(session.rig.status.ids().back(), IDS_REJECTED); // not "Setting new working directory."
    }
}

TEST(HostileServer, ANameThatIsNotUtf8LandsInTheCurrentLocalFolderWithItsBytes)
{
    ScriptedSession session(QJsonArray{
        rule("RETR", {send("150 Here it comes.\r\n"), Connect, CloseData, send("226 Transfer complete.\r\n")})});
    ASSERT_TRUE(session.rig.connect());
    const std::filesystem::path sub = session.rig.device.device().nativePath(QStringLiteral("\\Sub"));
    ASSERT_TRUE(std::filesystem::create_directory(sub));
    session.selection.name_ = platform::ansiToWide("caf\xe9-x.txt");
    session.selection.folder_ = QStringLiteral("\\Sub\\");
    session.rig.document.OnDownload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.rig.view.count(WM_FTP_TRANSFER_DONE) == 1; }, Patience));
    EXPECT_TRUE(session.server.commands().contains(QByteArray("RETR /caf\xe9-x.txt")));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(sub))
        names.push_back(entry.path().filename().native());
    EXPECT_EQ(names, std::vector<std::string>{"caf\xe9-x.txt"});
}

// A server's names never become the program's own files, whatever their case: a planted hosts
// file, record of trusted certificates or registry could trust any server or turn encryption off.
// Nor does a rename of a local file. Other files of those folders are downloaded as ever.
TEST(HostileServer, NoDownloadOrRenameWritesTheProgramsOwnFiles)
{
    ScriptedSession session(QJsonArray{
        rule("RETR", {send("150 Here it comes.\r\n"), Connect, CloseData, send("226 Transfer complete.\r\n")})});
    QString renamedTo;
    DocumentDialogs dialogs;
    dialogs.rename = [&](QString&, QString& newName) {
        newName = renamedTo;
        return true;
    };
    session.rig.document.SetDialogs(dialogs);
    ASSERT_TRUE(session.rig.connect());
    const QString registry = QStringLiteral("\\Windows\\Registry\\");
    ASSERT_TRUE(QDir().mkpath(session.rig.device.devicePath(registry)));
    struct Case {
        QString folder;
        const char* name;
        bool own;
    };
    const Case cases[] = {
        {kAppFolder, "zenda.pin", true},  {kAppFolder, "ZENDA.HOS", true},  {registry, "HKEY_CURRENT_USER.reg", true},
        {registry, "anything.txt", true}, {kAppFolder, "zenda.txt", false}, {QStringLiteral("\\"), "zenda.pin", false},
    };
    int downloads = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.folder + QString::fromLatin1(c.name);
        session.selection.pane_ = FixedSelection::PaneRemote;
        session.selection.folder_ = c.folder;
        session.selection.name_ = QString::fromLatin1(c.name);
        session.rig.status.clear();
        session.rig.document.OnDownload();
        EXPECT_EQ(session.rig.status.showedId(IDS_OWN_FILE), c.own);
        if (!c.own) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return session.rig.view.count(WM_FTP_TRANSFER_DONE) == downloads + 1; },
                                        Patience));
            ++downloads;
            ASSERT_TRUE(session.rig.waitIdle());
            ASSERT_TRUE(session.rig.device.device().removeFile(path));
        }
        EXPECT_FALSE(QFile::exists(session.rig.device.devicePath(path)));

        const QString source = c.folder + QStringLiteral("source.txt");
        ASSERT_TRUE(writeFileContents(session.rig.device.devicePath(source), "mine"));
        session.selection.pane_ = FixedSelection::PaneLocal;
        session.selection.name_ = QStringLiteral("source.txt");
        renamedTo = QString::fromLatin1(c.name);
        session.rig.document.OnRename();
        EXPECT_EQ(session.rig.status.showedId(IDS_OWN_FILE), c.own);
        EXPECT_EQ(QFile::exists(session.rig.device.devicePath(path)), !c.own);
        session.rig.device.device().removeFile(c.own ? source : path);
    }
    // Only the other files were asked for.
    EXPECT_EQ(std::ranges::count_if(session.server.commands(),
                                    [](const QByteArray& line) { return line.startsWith("RETR"); }),
              downloads);
}

TEST(HostileServer, LongPathsAreRefusedNotCut)
{
    ScriptedSession session(QJsonArray{});
    ASSERT_TRUE(session.rig.connect());
    const QString longPath = QStringLiteral("/") + QString(300, QLatin1Char('a')) + QStringLiteral("/report.txt");
    session.rig.document.ChangeRemoteFolder(longPath);
    session.selection.name_ = QString(270, QLatin1Char('b'));
    session.rig.document.OnDelete();
    session.rig.document.RequestWorkingFolder();
    ASSERT_TRUE(session.server.waitForCommand("PWD", Patience));
    EXPECT_TRUE(session.rig.status.showedId(IDS_PATH_TOO_LONG));
    for (const QByteArray& line : session.server.commands())
        EXPECT_FALSE(line.startsWith("CWD") || line.startsWith("DELE")) << line.constData();
}

struct Hostility {
    const char* name;
    QJsonObject script;
    bool connects; // the login goes through
    int statusId;  // shown when the connection is given up (0: stays connected)
};

TEST(HostileServer, RepliesInPiecesOrWithoutEndNeitherHangNorCrash)
{
    QJsonArray endlessGreeting{send("220-Welcome\r\n"), QJsonObject{{"sendRepeated", "220-more\r\n"}, {"times", -1}}};
    const Hostility cases[] = {
        {"replies in single bytes", QJsonObject{{"split", 1}}, true, 0},
        {"a 1 MiB reply line",
         QJsonObject{
             {"rules", QJsonArray{rule("PWD", {send("257 \""), QJsonObject{{"sendRepeated", "a"}, {"times", 1 << 20}},
                                               send("\" is here.\r\n")})}}},
         true, IDS_REPLY_TOO_LONG},
        {"a multi-line reply that never closes",
         QJsonObject{
             {"rules", QJsonArray{rule("PWD", {send("257-start\r\n"),
                                               QJsonObject{{"sendRepeated", "257-more\r\n"}, {"times", -1}}})}}},
         true, IDS_REPLY_TOO_LONG},
        {"a greeting that never ends", QJsonObject{{"greeting", endlessGreeting}}, false, 0},
        {"a server that says nothing", QJsonObject{{"greeting", QJsonArray{Silent}}}, false, 0},
    };
    for (const Hostility& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSession session(c.script["rules"].toArray(), c.script);
        ASSERT_EQ(session.rig.connect(), c.connects);
        if (!c.connects) {
            EXPECT_EQ(session.rig.messages.texts, QStringList{QStringLiteral("Could not login")});
            continue;
        }
        session.rig.document.RequestWorkingFolder();
        if (c.statusId == 0) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return session.rig.view.listings().size() == 1; }, Patience));
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return session.rig.status.showedId(c.statusId); }, Patience));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !session.rig.document.IsConnected(); }, Patience));
        }
    }
}

TEST(HostileServer, ADataConnectionFromAnotherAddressIsHungUpOn)
{
    const QJsonObject stranger{{"connect", true}, {"from", "127.0.0.2"}};
    ScriptedSession session(
        QJsonArray{rule("RETR", {send("150 Here it comes.\r\n"), stranger, sendData(1000), CloseData, Connect,
                                 sendData(int(FileSize)), CloseData, send("226 Transfer complete.\r\n")})});
    ASSERT_TRUE(session.rig.connect());
    const QString local = session.rig.local.filePath("big.bin");
    session.download(local);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.rig.view.count(WM_FTP_TRANSFER_DONE) == 1; }, Patience));
    EXPECT_EQ(fileContents(local), ScriptedFtpServer::patternBytes(FileSize));
}

TEST(HostileServer, AListingWithoutEndIsCutAtItsBoundAndTheClientStaysUsable)
{
    ScriptedSession session(QJsonArray{[] {
        QJsonObject endless = rule(
            "LIST", {send("150 Here it comes.\r\n"), Connect, DataWithoutEnd, send("426 Transfer aborted.\r\n")});
        endless["nth"] = 1;
        return endless;
    }()});
    ASSERT_TRUE(session.rig.connect());
    session.rig.document.RequestListing();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.rig.status.showedId(IDS_LISTING_TOO_LONG); }, 60000));
    ASSERT_TRUE(session.rig.waitIdle());
    EXPECT_TRUE(session.rig.listAgain());
}

TEST(HostileServer, ConnectingAgainWhileAnAttemptWaitsForTheGreetingEndsThatAttempt)
{
    // A server slow to greet: the first attempt still waits for its greeting when the second
    // begins, and would then hand it to the view.
    ScriptedSession session(
        QJsonArray{}, QJsonObject{{"greeting", QJsonArray{QJsonObject{{"sleep", 1000}}, send("220 At last.\r\n")}}});
    ASSERT_TRUE(session.rig.document.ConnectToHost(session.rig.profile));
    ASSERT_TRUE(session.rig.document.ConnectToHost(session.rig.profile));
    EXPECT_TRUE(session.rig.status.showedId(IDS_CANCELLED));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.rig.document.IsConnecting(); }, Patience));
    EXPECT_TRUE(session.rig.document.IsConnected());
    EXPECT_EQ(session.rig.view.count(WM_FTP_CONNECTED), 1);
    // The attempt given up sent nothing: one login.
    EXPECT_EQ(std::ranges::count_if(session.server.commands(),
                                    [](const QByteArray& line) { return line.startsWith("USER"); }),
              1);
}

// The password goes only to a server that asks for it: after a refused USER, or a USER that
// could not go out, nothing more is sent.
TEST(HostileServer, ThePasswordGoesOnlyToAServerThatAsksForIt)
{
    struct Case {
        const char* what;
        const char* userReply;
        const char* userName;
        bool passwordSent;
        bool connects;
    };
    const Case cases[] = {
        {"asked for the password", "331 Password required.\r\n", "user", true, true},
        {"asked for an account", "332 Need account for login.\r\n", "user", true, true},
        {"logged in by USER alone", "230 Welcome.\r\n", "user", false, true},
        {"USER refused", "530 Not you.\r\n", "user", false, false},
        {"USER not understood", "500 What?\r\n", "user", false, false},
        {"a user name with a line break", "331 Password required.\r\n", "user\r\nPASS secret", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedSession session(QJsonArray{rule("USER", {send(c.userReply)})});
        session.rig.profile.UserName = QString::fromLatin1(c.userName);
        EXPECT_EQ(session.rig.connect(), c.connects);
        // The view logs each line before it goes out, and the login has ended.
        const std::vector<QByteArray> sent = session.rig.view.sentLines();
        EXPECT_EQ(std::ranges::any_of(sent, [](const QByteArray& line) { return line.startsWith("PASS"); }),
                  c.passwordSent);
        if (c.passwordSent) {
            EXPECT_TRUE(session.server.waitForCommand("PASS secret", Patience));
        }
        if (!c.connects) {
            EXPECT_EQ(session.rig.messages.texts, QStringList{QStringLiteral("Could not login")});
        }
    }
}

} // namespace
