// The engine against servers that are slow but alive, that send replies nobody asked for, and
// against a window that changes the host list or ends while a connection is being made. The
// tests' time-out is SilenceSeconds (2 s); the delays keep the ratios of real slow servers to
// the default of 20 s: a greeting after 4 s, every reply 3 s late, a folder change after 8 s, the
// final word on a download 16 s after its data.

#include "ScriptedSession.h"

#include "hosts/HostStore.h"
#include "resources/StringIds.h"

#include <algorithm>

namespace {

QJsonObject pause(int ms)
{
    return QJsonObject{{"sleep", ms}};
}

constexpr int Silence = SilenceSeconds * 1000;

QJsonArray lateGreeting(int ms)
{
    return {pause(ms), send("220 At last.\r\n")};
}

QJsonArray downloadAnsweredLate(int ms)
{
    return {send("150 Here it comes.\r\n"),       Connect, sendData(int(FileSize)), CloseData, pause(ms),
            send("226 Checked and complete.\r\n")};
}

QJsonObject withRules(QJsonObject script, const QJsonArray& rules)
{
    script["rules"] = rules;
    return script;
}

// What a test does once connected: the probe is what "Check server periodically" sends.
enum class Act { List, ChangeFolder, Download, Probe };

void act(ScriptedSession& session, Act what, const QString& local)
{
    if (what == Act::List)
        session.rig.document.RequestListing();
    else if (what == Act::ChangeFolder)
        session.rig.document.ChangeRemoteFolder(QStringLiteral("/pub"));
    else if (what == Act::Probe)
        session.rig.document.CheckHostAlive();
    else
        session.download(local);
}

const QByteArray SystemType = "215 UNIX Type: L8\r\n";

struct SlowServer {
    const char* name;
    QJsonObject script;
    Act what;
};

TEST(SlowServer, KeepsItsSessionWhileItAnswersWithinTheTimeout)
{
    const SlowServer cases[] = {
        {"greeting after 0.2 of the time-out", QJsonObject{{"greeting", lateGreeting(Silence / 5)}}, Act::List},
        {"every reply 0.15 of the time-out late", QJsonObject{{"replyDelayMs", Silence * 3 / 20}}, Act::Download},
        {"folder change answered after 0.4 of it",
         withRules({}, {rule("CWD", {pause(Silence * 2 / 5), send("250 There at last.\r\n")})}), Act::ChangeFolder},
        {"final word on a download 0.8 of it after the data",
         withRules({}, {rule("RETR", downloadAnsweredLate(Silence * 4 / 5))}), Act::Download},
        {"keep-alive answered after 0.4 of it",
         withRules({}, {rule("SYST", {pause(Silence * 2 / 5), send(SystemType)})}), Act::Probe},
    };
    for (const SlowServer& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSession session(c.script["rules"].toArray(), c.script);
        ASSERT_TRUE(session.rig.connect());
        const QString local = session.rig.local.filePath("big.bin");
        act(session, c.what, local);
        if (c.what == Act::Download) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return session.rig.view.count(WM_FTP_TRANSFER_DONE) == 1; }, Patience));
            EXPECT_EQ(fileContents(local), ScriptedFtpServer::patternBytes(FileSize));
        } else if (c.what == Act::Probe) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !session.rig.view.answersTo(SystemType).empty(); }, Patience));
            EXPECT_EQ(session.rig.view.answersTo(SystemType), std::vector<std::uint16_t>{CMD_SYST});
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return session.rig.view.listings().size() == 1; }, Patience));
        }
        EXPECT_TRUE(session.rig.document.IsConnected());
        EXPECT_FALSE(session.rig.status.showedId(IDS_CONNECTION_LOST));
        EXPECT_TRUE(session.rig.messages.texts.isEmpty());
    }
}

TEST(SlowServer, SilenceBeyondTheTimeoutEndsTheConnectionWithAWordFirst)
{
    // A preliminary reply every 100 ms and never a final one: talk, but no answer.
    QJsonArray onlyPreliminary;
    for (int i = 0; i < 4 * Silence / 100; ++i) {
        onlyPreliminary.append(send("150 Still working.\r\n"));
        onlyPreliminary.append(pause(100));
    }
    const SlowServer cases[] = {
        {"folder change answered after 1.5 times the time-out",
         withRules({}, {rule("CWD", {pause(Silence * 3 / 2), send("250 Too late.\r\n")})}), Act::ChangeFolder},
        {"no final word on a download", withRules({}, {rule("RETR", downloadAnsweredLate(4 * Silence))}),
         Act::Download},
        {"only preliminary replies to a folder change", withRules({}, {rule("CWD", onlyPreliminary)}),
         Act::ChangeFolder},
        {"a keep-alive probe never answered", withRules({}, {rule("SYST", {Silent})}), Act::Probe},
    };
    for (const SlowServer& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSession session(c.script["rules"].toArray(), c.script);
        ASSERT_TRUE(session.rig.connect());
        const QString local = session.rig.local.filePath("big.bin");
        ASSERT_TRUE(writeFileContents(local, "the older file"));
        act(session, c.what, local);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !session.rig.document.IsConnected(); }, 5 * Silence));
        const std::vector<int> ids = session.rig.status.ids();
        const auto waiting = std::ranges::find(ids, IDS_WAITING_FOR_SERVER);
        EXPECT_NE(std::find(waiting, ids.end(), IDS_CONNECTION_LOST), ids.end());
        EXPECT_EQ(session.rig.view.count(WM_FTP_TRANSFER_DONE), 0);
        EXPECT_EQ(fileContents(local), "the older file");
        EXPECT_TRUE(QTest::qWaitFor([&] { return session.rig.partialSize() < 0; }, Patience));
    }
}

TEST(SlowServer, AGreetingBeyondTheTimeoutIsALoginThatFailed)
{
    ScriptedSession session(QJsonArray{}, QJsonObject{{"greeting", lateGreeting(Silence * 3 / 2)}});
    EXPECT_FALSE(session.rig.connect());
    EXPECT_TRUE(session.rig.status.showedId(IDS_WAITING_FOR_SERVER));
    EXPECT_EQ(session.rig.messages.texts, QStringList{QStringLiteral("Could not login")});
    EXPECT_FALSE(session.server.waitForCommand("USER", 0));
}

// Extra replies before the real one, after it, and while nothing was asked: each is logged and
// answers nothing, and every command takes its own reply. The pauses are the server's: its
// strays come once the client has sent its next command, or while it is idle.
TEST(StrayReplies, AnswerNothingSoTheListingAndTheDownloadStillWork)
{
    const QByteArray statusReplies[]
        = {"211 One.\r\n", "211 Two.\r\n", "211 Three.\r\n", "211 Four.\r\n", "211 Five.\r\n"};
    const QByteArray fiveStatusReplies = QByteArrayList(std::begin(statusReplies), std::end(statusReplies)).join();
    const QByteArray passiveReply = "227 Entering Passive Mode (127,0,0,1,4,1).\r\n";
    // Sent in answer to PORT: active mode only.
    const QByteArray extendedPassiveReply = "229 Entering Extended Passive Mode (|||1025|).\r\n";
    const QByteArray idleReply = "211 Nothing was asked.\r\n";
    const auto sendBytes = [](const QByteArray& text) { return QJsonObject{{"send", QString::fromLatin1(text)}}; };
    struct Case {
        const char* name;
        QJsonArray rules;
        std::vector<QByteArray> strays;
    };
    const Case cases[] = {
        {"before the real reply",
         {rule("CWD", {sendBytes(fiveStatusReplies + "250 Folder changed.\r\n")}),
          rule("TYPE", {sendBytes(passiveReply + "200 Type set.\r\n")}),
          rule("PORT", {sendBytes(extendedPassiveReply + "200 PORT command successful.\r\n")})},
         {std::begin(statusReplies), std::end(statusReplies)}},
        {"after the real reply",
         {rule("CWD", {send("250 Folder changed.\r\n"), pause(100), sendBytes(fiveStatusReplies)}),
          rule("TYPE", {send("200 Type set.\r\n"), pause(100), sendBytes(passiveReply)}),
          rule("PORT", {send("200 PORT command successful.\r\n"), pause(100), sendBytes(extendedPassiveReply)})},
         {std::begin(statusReplies), std::end(statusReplies)}},
        {"while nothing was asked",
         {rule("LIST", {send("150 Here comes the listing.\r\n"), Connect, QJsonObject{{"sendData", "file"}}, CloseData,
                        send("226 Listing sent.\r\n"), pause(100), sendBytes(idleReply + passiveReply)})},
         {idleReply}},
    };
    using Answers = std::vector<std::uint16_t>;
    for (const Case& c : cases) {
        for (const bool passive : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (passive ? ", passive" : ", active"));
            ScriptedSession session(c.rules);
            session.rig.settings.PassiveMode = passive ? 1 : 0;
            ASSERT_TRUE(session.rig.connect());
            session.rig.document.ChangeRemoteFolder(QStringLiteral("/pub"));
            ASSERT_TRUE(session.rig.waitForListings(1));
            EXPECT_TRUE(session.rig.view.listings().front().contains("second.bin"));
            const RecordingView& view = session.rig.view;
            // Every stray has reached the log before the download is asked for.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !view.answersTo(c.strays.back()).empty(); }, Patience));

            const QString local = session.rig.local.filePath("big.bin");
            session.download(local);
            ASSERT_TRUE(session.rig.waitForTransfers(1));
            EXPECT_EQ(fileContents(local), ScriptedFtpServer::patternBytes(FileSize));
            EXPECT_FALSE(session.rig.status.showedId(IDS_ABORTED));
            EXPECT_FALSE(session.rig.status.showedId(IDS_REJECTED));

            // Each command took its own reply: TYPE A and PORT for the listing, then TYPE I and
            // PORT for the download. Every stray is in the log and answered nothing.
            EXPECT_EQ(view.answersTo("250 Folder changed.\r\n"), Answers{CMD_CWD});
            EXPECT_EQ(view.answersTo("200 Type set.\r\n"), (Answers{CMD_LIST, CMD_TYPE}));
            EXPECT_EQ(view.answersTo("200 PORT command successful.\r\n"),
                      passive ? Answers() : (Answers{CMD_LIST, CMD_RETR}));
            EXPECT_EQ(view.answersTo("226 Listing sent.\r\n"), Answers{CMD_LIST});
            EXPECT_EQ(view.answersTo("226 Transfer complete.\r\n"), Answers{CMD_RETR});
            for (const QByteArray& stray : c.strays)
                EXPECT_EQ(view.answersTo(stray), Answers{CMD_NONE}) << stray.constData();
            for (const QByteArray& stray : {passiveReply, extendedPassiveReply}) {
                const Answers answers = view.answersTo(stray);
                EXPECT_TRUE(std::ranges::all_of(answers, [](std::uint16_t a) { return a == CMD_NONE; }))
                    << stray.constData();
            }
        }
    }
}

TEST(RefusedCommands, TellTheUserWhatTheServerRefusedInOrder)
{
    struct Case {
        const char* name;
        QJsonArray rules;
        std::vector<int> told; // after the command, in this order
        std::uint16_t refused; // the command whose refusal the log shows
        QByteArray refusal;
    };
    const QByteArray notAllowed = "550 Not allowed.\r\n";
    const QByteArray notAName = "553 Not a valid name.\r\n";
    const QJsonArray refuse{send(notAllowed)};
    const Case cases[] = {
        {"DELE", {rule("DELE", refuse)}, {IDS_REJECTED}, CMD_DELETE, notAllowed},
        {"RNFR", {rule("RNFR", refuse)}, {IDS_REJECTED, IDS_RENAME_DENIED}, CMD_RENAME, notAllowed},
        {"RNTO", {rule("RNTO", {send(notAName)})}, {IDS_REJECTED}, CMD_RENAME, notAName},
        {"CWD", {rule("CWD", refuse)}, {IDS_REJECTED, IDS_GETTING_FOLDER}, CMD_CWD, notAllowed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSession session(c.rules);
        DocumentDialogs dialogs;
        dialogs.rename = [](QString&, QString& newName) {
            newName = QStringLiteral("/renamed.txt");
            return true;
        };
        session.rig.document.SetDialogs(dialogs);
        ASSERT_TRUE(session.rig.connect());
        const std::size_t before = session.rig.status.ids().size();
        const QByteArray verb = c.name;
        if (verb == "DELE")
            session.rig.document.OnDelete();
        else if (verb == "CWD")
            session.rig.document.ChangeRemoteFolder(QStringLiteral("/locked"));
        else
            session.rig.document.OnRename();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return session.rig.status.showedId(c.told.back()) && !session.rig.view.answersTo(c.refusal).empty();
            },
            Patience));
        const std::vector<int> ids = session.rig.status.ids();
        std::vector<int> told;
        for (int id : std::vector<int>(ids.begin() + static_cast<std::ptrdiff_t>(before), ids.end())) {
            if (std::ranges::find(c.told, id) != c.told.end() && std::ranges::find(told, id) == told.end())
                told.push_back(id);
        }
        EXPECT_EQ(told, c.told);
        // The "red ink": the server's refusal is in the log as the reply to the command, which the
        // log pane shows with its 5xx code in red.
        EXPECT_EQ(session.rig.view.answersTo(c.refusal), std::vector<std::uint16_t>{c.refused});
        EXPECT_TRUE(session.rig.document.IsConnected());
    }
}

// A slow greeting keeps the connection in the making while the window changes the host list
// or ends: the attempt uses its own copy of the profile, and ending the program ends it.
TEST(SlowConnect, LogsInWithItsOwnProfileWhileTheHostListIsReplaced)
{
    ScriptedSession session(QJsonArray{}, QJsonObject{{"greeting", lateGreeting(300)}});
    HostList& hosts = session.rig.document.m_hostList;
    hosts.push_back(std::make_unique<CHostProfile>(session.rig.profile));
    ASSERT_TRUE(session.rig.document.ConnectToHost(*hosts.back()));
    ClearHosts(hosts); // Options > Hosts, OK: the list is cleared and made again
    hosts.push_back(std::make_unique<CHostProfile>(QStringLiteral("elsewhere"), QStringLiteral("Other")));
    hosts.back()->UserName = QStringLiteral("someone-else");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.rig.document.IsConnecting(); }, Patience));
    EXPECT_TRUE(session.rig.document.IsConnected());
    const QList<QByteArray> commands = session.server.commands();
    ASSERT_GE(commands.size(), 2);
    EXPECT_EQ(commands[0], "USER user");
    EXPECT_EQ(commands[1], "PASS secret");
}

TEST(SlowConnect, EndingTheProgramEndsTheAttemptAndSendsNothingMore)
{
    ScriptedSession session(QJsonArray{}, QJsonObject{{"greeting", lateGreeting(300)}});
    HostList& hosts = session.rig.document.m_hostList;
    hosts.push_back(std::make_unique<CHostProfile>(session.rig.profile));
    ASSERT_TRUE(session.rig.document.ConnectToHost(*hosts.back()));
    session.rig.document.OnCloseDocument(); // Exit: the list is saved and emptied
    EXPECT_FALSE(session.rig.document.IsConnecting());
    EXPECT_TRUE(session.rig.status.showedId(IDS_CANCELLED));
    // The greeting comes meanwhile; no login may follow it (a wait that shows nothing happens).
    EXPECT_FALSE(session.server.waitForCommand("USER", 600));
    EXPECT_EQ(session.rig.view.count(WM_FTP_CONNECTED), 0);
}

} // namespace
