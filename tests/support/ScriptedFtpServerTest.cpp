// The scripted test server, spoken to with raw sockets: what it records, which occurrence a rule
// answers, scripted transfers, and replies sent in pieces; with TLS, through the FTPS probe.
#include "support/ScriptedFtpServer.h"
#include "support/FtpsProbe.h"
#include "support/RawFtpClient.h"
#include "support/TestCertificate.h"

#include <QJsonArray>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using rawftp::ControlConnection;
using rawftp::DataMode;

constexpr int Patience = 10000; // ms: a generous bound for loopback exchanges
// "nth" counts from 1, so 0 is free to mean that the rule names no occurrence.
constexpr int NoOccurrence = 0;

QJsonObject rule(const char* command, int nth, const QJsonArray& steps)
{
    QJsonObject rule{{"command", command}, {"steps", steps}};
    // The member is left out rather than sent as 0, because it is its absence that makes a rule
    // match every occurrence.
    if (nth != NoOccurrence)
        rule.insert("nth", nth);
    return rule;
}

QJsonObject send(const char* text)
{
    return {{"send", text}};
}

// RETR answered by `steps` between "150" and the data connection's close, then "final".
QJsonObject retrRule(const QJsonObject& connect, const QJsonObject& sendData, const char* final)
{
    return rule("RETR", NoOccurrence,
                {send("150 Here it comes.\r\n"), connect, sendData, QJsonObject{{"closeData", true}}, send(final)});
}

} // namespace

// Sends one session that ends with QUIT and then a second one, and compares the record with all
// the lines sent over both connections.
TEST(ScriptedFtpServer, RecordsEverySessionInOrderAndGreetsAClientThatReconnects)
{
    ScriptedFtpServer server;
    // The folder changes build on each other: "folder" leads from "/" to "/folder", and "../other"
    // from there to "/other", which the PWD reply must name. The CR inside "/a\rb" is not part of
    // a line end and must come back unchanged in the record.
    const struct {
        QByteArray line;
        QByteArray reply;
    } exchange[] = {
        {"USER tide", "331 Password required.\r\n"},
        {"PASS winder", "230 Logged in.\r\n"},
        {"CWD folder", "250 Folder changed.\r\n"},
        {"CWD ../other", "250 Folder changed.\r\n"},
        {"PWD", "257 \"/other\" is the current directory.\r\n"},
        {"CWD /a\rb", "250 Folder changed.\r\n"},
        {"NOOP", "502 Command not implemented.\r\n"},
        {"QUIT", "221 Goodbye.\r\n"},
    };
    QList<QByteArray> sent;
    {
        ControlConnection control(server.port());
        EXPECT_EQ(control.reply(), 220);
        EXPECT_EQ(control.lastReply(), "220 Scripted server ready\r\n");
        for (const auto& [line, reply] : exchange) {
            control.command(line);
            EXPECT_EQ(control.lastReply(), reply) << line.constData();
            sent.append(line);
        }
        EXPECT_TRUE(control.closedByServer());
    }

    ControlConnection again(server.port());
    EXPECT_EQ(again.reply(), 220);
    EXPECT_EQ(again.command("SYST"), 215);
    sent.append("SYST");
    // commands() reads what the server has recorded, so the test first waits for the last line
    // sent and only then compares the whole list. It is an ASSERT because the comparison means
    // nothing without that line.
    ASSERT_TRUE(server.waitForCommand("SYST", Patience));
    EXPECT_EQ(server.commands(), sent);
    EXPECT_EQ(server.connections(), 2);
}

TEST(ScriptedFtpServer, TheFirstMatchingRuleAnswersTheOccurrenceItNames)
{
    const QJsonObject refuse = rule("PWD", NoOccurrence, {send("550 Refused.\r\n")});
    // Each case sends PWD three times. With the last one, the second PWD matches both rules and
    // the earlier rule answers 421, while the first and third fall through to `refuse` and get
    // 550. In the "*" case the count runs over commands of any verb, and the third PWD is also the
    // third command.
    const struct {
        const char* name;
        QJsonArray rules;
        QList<int> codes; // of three PWD in a row
    } cases[] = {
        {"every PWD", {refuse}, {550, 550, 550}},
        {"the second PWD", {rule("PWD", 2, {send("550 Refused.\r\n")})}, {257, 550, 257}},
        {"the third command of any verb", {rule("*", 3, {send("421 Closing.\r\n")})}, {257, 257, 421}},
        {"a rule for another verb", {rule("CWD", 1, {send("550 Refused.\r\n")})}, {257, 257, 257}},
        {"the first of two rules", {rule("PWD", 2, {send("421 Closing.\r\n")}), refuse}, {550, 421, 550}},
    };
    for (const auto& [name, rules, codes] : cases) {
        // A new server for each case, because occurrences are counted over all connections of a
        // server and would otherwise carry on from the case before.
        ScriptedFtpServer server({{"rules", rules}});
        ControlConnection control(server.port());
        EXPECT_EQ(control.reply(), 220) << name;
        QList<int> answered;
        for (qsizetype i = 0; i < codes.size(); ++i)
            answered.append(control.command("PWD"));
        EXPECT_EQ(answered, codes) << name;
    }
}

TEST(ScriptedFtpServer, TransfersAsScripted)
{
    const QByteArray file = ScriptedFtpServer::patternBytes(1000);
    const QJsonObject connect{{"connect", true}};
    const QJsonObject sendFile{{"sendData", "file"}};
    const struct {
        const char* name;
        QJsonArray rules;
        DataMode mode;
        QByteArray command;
        QByteArray upload;
        int preliminary;
        QByteArray received;
        int final;
        QByteArray peerAddress;
    } cases[] = {
        {"RETR, active", {}, DataMode::Active, "RETR /data.bin", {}, 150, file, 226, "127.0.0.1"},
        {"RETR, passive", {}, DataMode::Passive, "RETR /data.bin", {}, 150, file, 226, "127.0.0.1"},
        {"RETR of an unknown name", {}, DataMode::Active, "RETR data.bin", {}, 550, {}, 0, {}},
        {"LIST", {}, DataMode::Active, "LIST", {}, 150, "a\r\nb\r\n", 226, "127.0.0.1"},
        {"STOR", {}, DataMode::Active, "STOR up.bin", "uploaded bytes", 150, {}, 226, "127.0.0.1"},
        {"RETR cut short",
         {retrRule(connect, {{"sendData", "file"}, {"limit", 100}}, "426 Aborted.\r\n")},
         DataMode::Active,
         "RETR /data.bin",
         {},
         150,
         file.left(100),
         426,
         "127.0.0.1"},
        {"RETR from 127.0.0.2",
         {retrRule({{"connect", true}, {"from", "127.0.0.2"}}, sendFile, "226 Done.\r\n")},
         DataMode::Active,
         "RETR /data.bin",
         {},
         150,
         file,
         226,
         "127.0.0.2"},
    };
    for (const auto& c : cases) {
        ScriptedFtpServer server({{"files", QJsonObject{{"/data.bin", QJsonObject{{"size", file.size()}}}}},
                                  {"listing", "a\r\nb\r\n"},
                                  {"rules", c.rules}});
        ControlConnection control(server.port());
        EXPECT_EQ(control.reply(), 220) << c.name;
        const rawftp::Transfer transfer = rawftp::transfer(control, c.mode, c.command, c.upload);
        EXPECT_EQ(transfer.preliminary, c.preliminary) << c.name;
        EXPECT_EQ(transfer.received, c.received) << c.name;
        EXPECT_EQ(transfer.final, c.final) << c.name;
        EXPECT_EQ(transfer.peerAddress, c.peerAddress) << c.name;
        // An empty peer address in the table stands for a refused transfer, for which the server
        // must not have opened a data connection.
        EXPECT_EQ(server.dataConnections(), c.peerAddress.isEmpty() ? 0 : 1) << c.name;
        // mid(5) drops the verb and the space, so "STOR up.bin" asks for "up.bin". In the rows
        // without an upload the expected contents are empty.
        EXPECT_EQ(server.uploaded(c.command.mid(5)), c.upload) << c.name;
    }
}

TEST(ScriptedFtpServer, RepliesSentInPiecesAreWholeOnceAssembled)
{
    // Three lines of "220-Welcome" and one of "220 Ready." make 51 bytes, sent as 51 pieces with a
    // pause of 1 ms between them. Only the last line has a space after the code, so reply() has to
    // put all four together before it returns.
    const QJsonArray greeting{QJsonObject{{"sendRepeated", "220-Welcome\r\n"}, {"times", 3}}, send("220 Ready.\r\n")};
    ScriptedFtpServer server({{"greeting", greeting}, {"split", 1}, {"splitDelayMs", 1}});
    ControlConnection control(server.port());

    EXPECT_EQ(control.reply(), 220);
    EXPECT_EQ(control.lastReply(), "220-Welcome\r\n");
    // This also shows that the greeting was read to its end: a line left over from it would be
    // taken for the answer to USER.
    EXPECT_EQ(control.command("USER tide"), 331);
    EXPECT_EQ(control.lastReply(), "331 Password required.\r\n");
}

TEST(ScriptedFtpServer, RefusesAStepItDoesNotKnow)
{
    // The misspelt "sned" is intended. The script is checked at the start, so the constructor
    // throws although no client has connected or sent a USER.
    const QJsonArray rules{rule("USER", NoOccurrence, {QJsonObject{{"sned", "331 Typo.\r\n"}}})};
    EXPECT_THROW(ScriptedFtpServer({{"rules", rules}}), std::runtime_error);
}

namespace {

// The probe's step that asks for TLS; the code it reports is the answer to AUTH, 234 when the
// server agrees.
const QJsonObject StartTls{{"startTls", true}};

QJsonObject command(const char* line)
{
    return {{"command", line}};
}

// A LIST over a data connection in TLS, which offers the control connection's session again when
// `resume` is true and starts a new one otherwise.
QJsonObject tlsList(bool resume)
{
    return {{"list", true}, {"tls", true}, {"resume", resume}};
}

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

} // namespace

// Runs one session through plain, protected and again plain states, and checks the reply codes,
// the presented certificate, the listings and the way each data connection ended.
TEST(ScriptedFtpServerTls, SpeaksExplicitTlsAndTakesDataConnectionsThatResumeItsSessionOrNot)
{
    TestCertificate certificate;
    ScriptedFtpServer server({{"tls", ScriptedFtpServer::tls(certificate)}, {"listing", "a\r\nb\r\n"}});

    // Results come back in the order of these steps, so the indexes below count from here: 0 is
    // the early PBSZ, 1 the start of TLS, 6 and 7 the listings in TLS, and 9 the plain listing
    // after PROT C.
    const QJsonObject probe = runFtpsProbe(server.port(), certificate.certificatePath(),
                                           {command("PBSZ 0"), StartTls, command("USER tide"), command("PASS winder"),
                                            command("PBSZ 0"), command("PROT P"), tlsList(true), tlsList(false),
                                            command("PROT C"), QJsonObject{{"list", true}}});

    EXPECT_FALSE(probe.contains("error")) << probe["error"].toString().toStdString();
    const QJsonArray results = probe["results"].toArray();
    // PBSZ appears twice on purpose: before TLS it is answered 503, and afterwards 200. A listing
    // reports its preliminary code here, 150; its final code is checked separately below.
    EXPECT_EQ(probeCodes(probe), QList<int>({503, 234, 331, 230, 200, 200, 150, 150, 200, 150}));
    EXPECT_EQ(results[1]["sha256"].toString(), hex(certificate.sha256()));
    for (int transfer : {6, 7, 9}) {
        EXPECT_EQ(results[transfer]["received"].toString(), "a\r\nb\r\n") << transfer;
        EXPECT_EQ(results[transfer]["final"].toInt(), 226) << transfer;
    }
    // Only a connection in TLS can announce its end with a close_notify; the plain one at index 9
    // just closes.
    EXPECT_EQ(results[6]["end"].toString(), "closeNotify");
    EXPECT_EQ(results[9]["end"].toString(), "close");
    // Two entries for three listings, as the plain one has no TLS session: the first resumed the
    // control connection's session, the second began its own.
    EXPECT_EQ(server.dataSessionsResumed(), QList<bool>({true, false}));
    EXPECT_TRUE(server.commands().contains("PASS winder"));
}

TEST(ScriptedFtpServerTls, EndsAProtectedDataConnectionWithOrWithoutCloseNotify)
{
    TestCertificate certificate;
    // The two closing steps differ only in what the client sees at the end of the data; listing
    // and final reply must be the same for both.
    for (const char* close : {"closeData", "closeDataWithoutTlsClose"}) {
        const QJsonArray steps{send("150 Here it comes.\r\n"), QJsonObject{{"connect", true}},
                               QJsonObject{{"sendData", "file"}}, QJsonObject{{close, true}}, send("226 Done.\r\n")};
        ScriptedFtpServer server({{"tls", ScriptedFtpServer::tls(certificate)},
                                  {"listing", "a\r\n"},
                                  {"rules", QJsonArray{rule("LIST", NoOccurrence, steps)}}});

        const QJsonObject probe = runFtpsProbe(server.port(), certificate.certificatePath(),
                                               {StartTls, command("PBSZ 0"), command("PROT P"), tlsList(true)});

        // The last step is the listing; the results before it belong to setting up the protection.
        const QJsonValue listing = probe["results"].toArray().last();
        EXPECT_EQ(listing["received"].toString(), "a\r\n") << close;
        // `close` is a plain char pointer, so one side is made a QByteArray to compare the text
        // and not the addresses.
        EXPECT_EQ(listing["end"].toString(), close == QByteArray("closeData") ? "closeNotify" : "cut") << close;
        EXPECT_EQ(listing["final"].toInt(), 226) << close;
    }
}

// In each case AUTH is turned down with a different code, and the USER sent afterwards without TLS
// must still be answered 331 on the same connection.
TEST(ScriptedFtpServerTls, AuthIsAnsweredAsScriptedAndTheConnectionStaysPlainWhenRefused)
{
    TestCertificate certificate;
    const QJsonObject tls = ScriptedFtpServer::tls(certificate);
    const struct {
        const char* name;
        QJsonObject script;
        int auth;
    } cases[] = {
        {"no tls", {}, 502},
        {"tls, AUTH refused",
         {{"tls", tls}, {"rules", QJsonArray{rule("AUTH", NoOccurrence, {send("530 No.\r\n")})}}},
         530},
        {"tls, unknown mechanism", {{"tls", tls}}, 504},
    };
    for (const auto& c : cases) {
        ScriptedFtpServer server(c.script);
        // The 504 case needs a mechanism the server does not know, so it sends AUTH as an ordinary
        // command; the other cases let the probe ask for TLS itself.
        const QJsonArray steps{c.auth == 504 ? command("AUTH KERBEROS") : StartTls, command("USER tide")};
        const QJsonObject probe = runFtpsProbe(server.port(), certificate.certificatePath(), steps);
        EXPECT_EQ(probeCodes(probe), QList<int>({c.auth, 331})) << c.name;
    }
}

// The script names the certificate by path only, so renewing the files behind it must show at the
// next AUTH without a restart of the server.
TEST(ScriptedFtpServerTls, PresentsTheCertificateItsFilesHoldAtEachAuth)
{
    TestCertificate certificate;
    ScriptedFtpServer server({{"tls", ScriptedFtpServer::tls(certificate)}});
    QList<QString> presented;
    for (int connection = 0; connection < 2; ++connection) {
        const QJsonObject probe = runFtpsProbe(server.port(), certificate.certificatePath(), {StartTls});
        presented.append(probe["results"].toArray().first()["sha256"].toString());
        EXPECT_EQ(presented.last(), hex(certificate.sha256())) << connection;
        // Renewed after the check, so the first round sees the original certificate and the second
        // its successor.
        certificate.renew();
    }
    // Guards the comparisons in the loop: had renew() left the certificate as it was, both would
    // hold without showing that the files were read again.
    EXPECT_NE(presented.first(), presented.last());
}
