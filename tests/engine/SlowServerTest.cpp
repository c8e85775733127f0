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

// One step of a server script: the scripted server sleeps this many milliseconds before it takes
// the next step of the same array.
QJsonObject pause(int ms)
{
    return QJsonObject{{"sleep", ms}};
}

// The time-out in milliseconds. Delays are written as fractions of it, multiplying before dividing
// because this is integer arithmetic: with 2000, Silence * 3 / 20 is 300.
constexpr int Silence = SilenceSeconds * 1000;

QJsonArray lateGreeting(int ms)
{
    return {pause(ms), send("220 At last.\r\n")};
}

// The data connection is opened, filled and closed before the pause, so the client already holds
// all FileSize bytes and waits only for the final 226 on the control connection.
QJsonArray downloadAnsweredLate(int ms)
{
    return {send("150 Here it comes.\r\n"),       Connect, sendData(int(FileSize)), CloseData, pause(ms),
            send("226 Checked and complete.\r\n")};
}

// The script is taken by value, so the caller's object stays as it was. Passing {} gives a script
// that has rules and nothing else.
QJsonObject withRules(QJsonObject script, const QJsonArray& rules)
{
    script["rules"] = rules;
    return script;
}

// What a test does once connected.
enum class Act { List, ChangeFolder, Download };

// Only starts the action; the caller must wait for its result. The local path matters to a
// download alone.
void act(ScriptedSession& session, Act what, const QString& local)
{
    if (what == Act::List)
        session.rig.document.RequestListing();
    else if (what == Act::ChangeFolder)
        session.rig.document.ChangeRemoteFolder(QStringLiteral("/pub"));
    else
        session.download(local);
}

// The script carries both the per-command rules and the settings for the whole session, such as
// "greeting" or "replyDelayMs".
struct SlowServer {
    const char* name;
    QJsonObject script;
    Act what;
};

TEST(SlowServer, KeepsItsSessionWhileItAnswersWithinTheTimeout)
{
    // With a time-out of 2000 ms the single waits are 400, 300, 800 and 1600 ms. Each stays below
    // the limit, although the late replies of the second case add up over a whole download.
    const SlowServer cases[] = {
        {"greeting after 0.2 of the time-out", QJsonObject{{"greeting", lateGreeting(Silence / 5)}}, Act::List},
        {"every reply 0.15 of the time-out late", QJsonObject{{"replyDelayMs", Silence * 3 / 20}}, Act::Download},
        {"folder change answered after 0.4 of it",
         withRules({}, {rule("CWD", {pause(Silence * 2 / 5), send("250 There at last.\r\n")})}), Act::ChangeFolder},
        {"final word on a download 0.8 of it after the data",
         withRules({}, {rule("RETR", downloadAnsweredLate(Silence * 4 / 5))}), Act::Download},
    };
    for (const SlowServer& c : cases) {
        SCOPED_TRACE(c.name);
        // A case without "rules" yields an undefined value here, which toArray() turns into an
        // empty array, so that session runs with no special rules.
        ScriptedSession session(c.script["rules"].toArray(), c.script);
        ASSERT_TRUE(session.rig.connect());
        const QString local = session.rig.local.filePath("big.bin");
        act(session, c.what, local);
        // The two kinds of action end differently: a download posts WM_FTP_TRANSFER_DONE, while a
        // listing and a folder change both end with one listing in the view.
        if (c.what == Act::Download) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return session.rig.view.count(WM_FTP_TRANSFER_DONE) == 1; }, Patience));
            EXPECT_EQ(fileContents(local), ScriptedFtpServer::patternBytes(FileSize));
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return session.rig.view.listings().size() == 1; }, Patience));
        }
        EXPECT_TRUE(session.rig.document.IsConnected());
        // The status history is checked as well as the present state, so a loss reported along the
        // way fails the case too.
        EXPECT_FALSE(session.rig.status.showedId(IDS_CONNECTION_LOST));
        EXPECT_TRUE(session.rig.messages.texts.isEmpty());
    }
}

TEST(SlowServer, SilenceBeyondTheTimeoutEndsTheConnectionWithAWordFirst)
{
    // A preliminary reply every 100 ms and never a final one: talk, but no answer.
    QJsonArray onlyPreliminary;
    // With 2000 ms this makes 80 rounds, about 8 s of talk. No gap comes near the time-out, so the
    // connection can end in time only if preliminary replies don't count as the answer.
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
    };
    for (const SlowServer& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSession session(c.script["rules"].toArray(), c.script);
        ASSERT_TRUE(session.rig.connect());
        const QString local = session.rig.local.filePath("big.bin");
        // An older file stands at the target path, so the test can tell that a download without
        // its final reply leaves it untouched, even though all the data arrived.
        ASSERT_TRUE(writeFileContents(local, "the older file"));
        act(session, c.what, local);
        // The limit of 10 s is longer than the longest scripted delay, 4 * Silence or 8 s.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !session.rig.document.IsConnected(); }, 5 * Silence));
        const std::vector<int> ids = session.rig.status.ids();
        const auto waiting = std::ranges::find(ids, IDS_WAITING_FOR_SERVER);
        // The search starts at the waiting message, so a loss reported only before it doesn't
        // count. If there was no waiting message, the range is empty and the check fails as well.
        EXPECT_NE(std::find(waiting, ids.end(), IDS_CONNECTION_LOST), ids.end());
        EXPECT_EQ(session.rig.view.count(WM_FTP_TRANSFER_DONE), 0);
        EXPECT_EQ(fileContents(local), "the older file");
        // Waited for rather than checked at once, because the partial file may go only after the
        // connection is reported as ended. A negative size stands for no partial file.
        EXPECT_TRUE(QTest::qWaitFor([&] { return session.rig.partialSize() < 0; }, Patience));
    }
}

TEST(SlowServer, AGreetingBeyondTheTimeoutIsALoginThatFailed)
{
    ScriptedSession session(QJsonArray{}, QJsonObject{{"greeting", lateGreeting(Silence * 3 / 2)}});
    EXPECT_FALSE(session.rig.connect());
    EXPECT_TRUE(session.rig.status.showedId(IDS_WAITING_FOR_SERVER));
    // Comparing the whole list also proves that the user saw exactly one message.
    EXPECT_EQ(session.rig.messages.texts, QStringList{QStringLiteral("Could not login")});
    // A wait of 0 ms just looks at what has arrived: without a greeting the client must not have
    // begun to log in.
    EXPECT_FALSE(session.server.waitForCommand("USER", 0));
}

TEST(StrayReplies, AnswerNothingSoTheListingAndTheDownloadStillWork)
{
    // Six replies arrive in one piece for a single CWD. Only the closing 250 answers it; a client
    // that took the first 211 would pair every later command with the wrong reply.
    const char* const manyBeforeTheAnswer
        = "211 One.\r\n211 Two.\r\n211 Three.\r\n211 Four.\r\n211 Five.\r\n250 Folder changed.\r\n";
    for (const bool passive : {false, true}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        // The stray replies look like answers to passive mode commands. Both name port 1025 (4 *
        // 256 + 1 in the 227 form), so a client that believed one would go to the wrong port. The
        // true answer to TYPE or PORT is the 200 that follows.
        ScriptedSession session(QJsonArray{
            rule("CWD", {send(manyBeforeTheAnswer)}),
            rule("TYPE", {send("227 Entering Passive Mode (127,0,0,1,4,1).\r\n200 Type set.\r\n")}),
            rule("PORT", {send("229 Entering Extended Passive Mode (|||1025|).\r\n200 PORT command successful.\r\n")}),
        });
        session.rig.settings.PassiveMode = passive ? 1 : 0;
        ASSERT_TRUE(session.rig.connect());
        session.rig.document.ChangeRemoteFolder(QStringLiteral("/pub"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return session.rig.view.listings().size() == 1; }, Patience));
        // The name proves that the listing's data was read, not merely that some listing arrived.
        EXPECT_TRUE(session.rig.view.listings().front().contains("second.bin"));

        const QString local = session.rig.local.filePath("big.bin");
        session.download(local);
        ASSERT_TRUE(QTest::qWaitFor([&] { return session.rig.view.count(WM_FTP_TRANSFER_DONE) == 1; }, Patience));
        EXPECT_EQ(fileContents(local), ScriptedFtpServer::patternBytes(FileSize));
        EXPECT_FALSE(session.rig.status.showedId(IDS_ABORTED));
        EXPECT_FALSE(session.rig.status.showedId(IDS_REJECTED));
        // Every reply is in the log, the stray ones too.
        const std::vector<QByteArray> replies = session.rig.view.replies();
        // This text is sent only for the one CWD, so a count of 1 rules out both a lost and a
        // doubled log entry.
        EXPECT_EQ(std::ranges::count(replies, QByteArray("211 Five.\r\n")), 1);
        EXPECT_EQ(std::ranges::count(replies, QByteArray("250 Folder changed.\r\n")), 1);
    }
}

TEST(RefusedCommands, TellTheUserWhatTheServerRefusedInOrder)
{
    struct Case {
        const char* name;
        QJsonArray rules;
        std::vector<int> told; // after the command, in this order
    };
    const QJsonArray refuse{send("550 Not allowed.\r\n")};
    // In the RNTO case RNFR has no rule, so the rename gets past its first step and is refused at
    // the second. After a refused CWD the status still goes on to IDS_GETTING_FOLDER.
    const Case cases[] = {
        {"DELE", {rule("DELE", refuse)}, {IDS_REJECTED}},
        {"RNFR", {rule("RNFR", refuse)}, {IDS_REJECTED, IDS_RENAME_DENIED}},
        {"RNTO", {rule("RNTO", {send("553 Not a valid name.\r\n")})}, {IDS_REJECTED}},
        {"CWD", {rule("CWD", refuse)}, {IDS_REJECTED, IDS_GETTING_FOLDER}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSession session(c.rules);
        DocumentDialogs dialogs;
        // Stands in for the user: it supplies the new name and accepts, so the rename runs without
        // a window.
        dialogs.rename = [](QString&, QString& newName) {
            newName = QStringLiteral("/renamed.txt");
            return true;
        };
        session.rig.document.SetDialogs(dialogs);
        ASSERT_TRUE(session.rig.connect());
        // Marks where the messages shown during the connection end, so that only those after the
        // command are compared.
        const std::size_t before = session.rig.status.ids().size();
        const QByteArray verb = c.name;
        if (verb == "DELE")
            session.rig.document.OnDelete();
        else if (verb == "CWD")
            session.rig.document.ChangeRemoteFolder(QStringLiteral("/locked"));
        else
            session.rig.document.OnRename();
        ASSERT_TRUE(QTest::qWaitFor([&] { return session.rig.status.showedId(c.told.back()); }, Patience));
        const std::vector<int> ids = session.rig.status.ids();
        std::vector<int> told;
        // Keeps the first appearance of each expected id and skips the rest. Shown ids of other,
        // IDS_REJECTED, IDS_REJECTED, IDS_RENAME_DENIED become IDS_REJECTED, IDS_RENAME_DENIED.
        // Extra messages thus do no harm, but a missing or swapped one fails the comparison.
        for (int id : std::vector<int>(ids.begin() + static_cast<std::ptrdiff_t>(before), ids.end())) {
            if (std::ranges::find(c.told, id) != c.told.end() && std::ranges::find(told, id) == told.end())
                told.push_back(id);
        }
        EXPECT_EQ(told, c.told);
        EXPECT_TRUE(session.rig.document.IsConnected());
    }
}

// A slow greeting keeps the connection in the making while the window changes the host list
// or ends: the attempt uses its own copy of the profile, and ending the program ends it.
TEST(SlowConnect, LogsInWithItsOwnProfileWhileTheHostListIsReplaced)
{
    // 300 ms is well within the time-out, so the login can succeed, yet leaves time to replace the
    // list first.
    ScriptedSession session(QJsonArray{}, QJsonObject{{"greeting", lateGreeting(300)}});
    HostList& hosts = session.rig.document.m_hostList;
    hosts.push_back(std::make_unique<CHostProfile>(session.rig.profile));
    // The profile passed here belongs to the list, and clearing the list destroys it while the
    // attempt is still running.
    ASSERT_TRUE(session.rig.document.ConnectToHost(*hosts.back()));
    ClearHosts(hosts); // Options > Hosts, OK: the list is cleared and made again
    hosts.push_back(std::make_unique<CHostProfile>(QStringLiteral("elsewhere"), QStringLiteral("Other")));
    // A different user name makes it visible in the USER command if the login reads the new list.
    hosts.back()->UserName = QStringLiteral("someone-else");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.rig.document.IsConnecting(); }, Patience));
    EXPECT_TRUE(session.rig.document.IsConnected());
    const QList<QByteArray> commands = session.server.commands();
    // Stops the test before the indexing below if fewer than two commands arrived.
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
    // Checked with no wait in between: the attempt must be over by the time OnCloseDocument
    // returns.
    EXPECT_FALSE(session.rig.document.IsConnecting());
    EXPECT_TRUE(session.rig.status.showedId(IDS_CANCELLED));
    // The greeting comes meanwhile; no login may follow it (a wait that shows nothing happens).
    EXPECT_FALSE(session.server.waitForCommand("USER", 600));
    EXPECT_EQ(session.rig.view.count(WM_FTP_CONNECTED), 0);
}

} // namespace
