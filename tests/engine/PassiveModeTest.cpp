// Passive data connections and IPv6 against a scripted server: EPSV and its fall-back to PASV,
// a 227 that names another address, replies that name no usable port, EPRT and EPSV over ::1,
// and the active exchange unchanged while passive mode is off.

#include "ScriptedSession.h"

#include "resources/StringIds.h"

namespace {

// The verbs of the command lines the server received after the login.
QList<QByteArray> verbsAfterLogin(const ScriptedFtpServer& server)
{
    // The list keeps the order in which the server got the commands, and the callers compare it
    // whole, so a missing, extra or swapped command fails them.
    QList<QByteArray> verbs;
    for (const QByteArray& line : server.commands()) {
        // A command without an argument has no space and is its own verb; "RETR big.bin" is cut to
        // "RETR".
        const QByteArray verb = line.indexOf(' ') < 0 ? line : line.left(line.indexOf(' '));
        if (verb != "USER" && verb != "PASS")
            verbs.push_back(verb);
    }
    return verbs;
}

// Lists, downloads and uploads once; true when all three went through.
bool listDownloadUpload(ScriptedSession& session)
{
    // The order of listing, download and upload is part of what the tests check: their expected
    // verb lists run LIST, RETR, STOR.
    if (!session.rig.listAgain())
        return false;
    const QString local = session.rig.local.filePath("big.bin");
    session.download(local);
    // The download must be done before the upload starts, because the upload reads the same local
    // file.
    if (!QTest::qWaitFor([&] { return session.rig.view.count(WM_FTP_TRANSFER_DONE) == 1; }, Patience))
        return false;
    session.upload(local);
    // The count runs on through the session, so the upload's message is the second. Its source is
    // the downloaded file, so comparing the server's copy with the pattern covers both directions.
    return QTest::qWaitFor([&] { return session.rig.view.count(WM_FTP_TRANSFER_DONE) == 2; }, Patience)
           && session.server.uploaded("copy.bin") == ScriptedFtpServer::patternBytes(FileSize);
}

TEST(PassiveMode, OffKeepsTheActiveExchange)
{
    ScriptedSession session(QJsonArray{});
    ASSERT_TRUE(session.rig.connect());
    ASSERT_TRUE(listDownloadUpload(session));
    EXPECT_EQ(verbsAfterLogin(session.server),
              (QList<QByteArray>{"TYPE", "PORT", "LIST", "TYPE", "PORT", "RETR", "TYPE", "PORT", "STOR"}));
}

TEST(PassiveMode, UsesEpsvAndFallsBackToPasvForTheConnection)
{
    // The refused EPSV is followed by PASV within the same listing, with no second TYPE. The
    // download and the upload then go straight to PASV.
    ScriptedSession session(QJsonArray{rule("EPSV", {send("500 EPSV not understood.\r\n")})});
    session.rig.settings.PassiveMode = 1;
    ASSERT_TRUE(session.rig.connect());
    ASSERT_TRUE(listDownloadUpload(session));
    // EPSV once; once refused, PASV for the rest of the connection.
    EXPECT_EQ(verbsAfterLogin(session.server),
              (QList<QByteArray>{"TYPE", "EPSV", "PASV", "LIST", "TYPE", "PASV", "RETR", "TYPE", "PASV", "STOR"}));
}

TEST(PassiveMode, ConnectsToTheControlConnectionsServerWhateverA227Names)
{
    ScriptedSession session(QJsonArray{rule("EPSV", {send("502 Not implemented.\r\n")})},
                            QJsonObject{{"passiveAddress", "10,9,8,7"}});
    session.rig.settings.PassiveMode = 1;
    ASSERT_TRUE(session.rig.connect());
    EXPECT_TRUE(session.rig.listAgain());
}

TEST(PassiveMode, AReplyWithoutAUsablePortIsARefusal)
{
    // Port 0, a port above 65535, and no port field at all.
    const char* const replies[] = {
        "229 Entering Extended Passive Mode (|||0|)\r\n",
        "229 Entering Extended Passive Mode (|||70000|)\r\n",
        "229 Entering Extended Passive Mode\r\n",
    };
    // Each reply gets a session of its own, so that status texts and the connection count of one
    // round cannot satisfy the checks of the next.
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        ScriptedSession session(QJsonArray{rule("EPSV", {send(reply)})});
        session.rig.settings.PassiveMode = 1;
        ASSERT_TRUE(session.rig.connect());
        session.rig.document.RequestListing();
        EXPECT_TRUE(QTest::qWaitFor([&] { return session.rig.status.showedId(IDS_NO_PASSIVE_PORT); }, Patience));
        // Only the listing fails. Once the engine is idle the control connection must still be up,
        // and a count of 1 rules out a reconnect behind the scenes.
        EXPECT_TRUE(session.rig.waitIdle());
        EXPECT_TRUE(session.rig.status.showedId(IDS_REJECTED));
        EXPECT_TRUE(session.rig.document.IsConnected());
        EXPECT_EQ(session.server.connections(), 1);
    }
}

TEST(PassiveMode, OverIpv6ActiveSendsEprtAndPassiveSendsEpsv)
{
    // The address may be typed with or without brackets; both forms must lead to a bare ::1 in
    // EPRT.
    for (const char* address : {"::1", "[::1]"}) {
        for (const bool passive : {false, true}) {
            SCOPED_TRACE(std::string(address) + (passive ? " passive" : " active"));
            ScriptedSession session(QJsonArray{}, QJsonObject{{"host", "::1"}});
            session.rig.profile.Address = QString::fromLatin1(address);
            session.rig.settings.PassiveMode = passive ? 1 : 0;
            ASSERT_TRUE(session.rig.connect());
            ASSERT_TRUE(listDownloadUpload(session));
            for (const QByteArray& line : session.server.commands()) {
                EXPECT_FALSE(line.startsWith("PORT") || line.startsWith("PASV")) << line.constData();
                if (line.startsWith("EPRT")) {
                    EXPECT_TRUE(line.startsWith("EPRT |2|::1|")) << line.constData();
                }
            }
            // The loop above also passes when no data command was sent, so the expected one is
            // asked for here.
            EXPECT_TRUE(verbsAfterLogin(session.server).contains(passive ? "EPSV" : "EPRT"));
        }
    }
}

} // namespace
