// The wire tap between a client and a scripted server: it forwards every byte both ways and
// records them, so that what a client sends in the clear can be found there.
#include "support/WireTap.h"
#include "support/FtpsProbe.h"
#include "support/ScriptedFtpServer.h"
#include "support/TestCertificate.h"

#include <QJsonArray>
#include <gtest/gtest.h>

// Runs the same login twice through a tap, once in the clear and once after AUTH TLS, and compares
// what the relay recorded with what the server received.
TEST(WireTap, RecordsBothWaysAndShowsAPasswordOnlyWhenItWentInTheClear)
{
    const QByteArray password = "Tap-Secret-1234";
    const QJsonObject user{{"command", "USER tide"}}, pass{{"command", "PASS " + QString::fromLatin1(password)}};
    const QJsonObject startTls{{"startTls", true}};
    const QJsonObject list{{"list", true}, {"tls", true}, {"resume", true}};
    const struct {
        const char* name;
        QJsonArray steps;
        // One reply code for each step, in order; the server's greeting is not among them.
        QList<int> codes;
        QByteArray upToAuth;
        bool passwordOnTheWire;
    } cases[] = {
        {"plain", {user, pass}, {331, 230}, "USER tide\r\nPASS " + password + "\r\n", true},
        {"TLS",
         {startTls, user, pass, QJsonObject{{"command", "PBSZ 0"}}, QJsonObject{{"command", "PROT P"}}, list},
         {234, 331, 230, 200, 200, 150},
         "AUTH TLS\r\n",
         false},
    };
    TestCertificate certificate;
    for (const auto& c : cases) {
        // A new server and a new tap for each case, so that connection 0 is this case's own.
        ScriptedFtpServer server({{"tls", ScriptedFtpServer::tls(certificate)}});
        WireTap tap(server.port());

        const QJsonObject probe = runFtpsProbe(tap.port(), certificate.certificatePath(), c.steps);

        EXPECT_EQ(probeCodes(probe), c.codes) << c.name;
        // The server did get the password, so its absence from the tap's record means that it went
        // encrypted, not that it was never sent.
        EXPECT_TRUE(server.commands().contains("PASS " + password)) << c.name;
        EXPECT_EQ(tap.connections(), 1) << c.name;
        // The plain case has no AUTH line, so everything the client sent comes back.
        EXPECT_EQ(tap.clientToServerUpToAuth(0), c.upToAuth) << c.name;
        EXPECT_EQ(tap.clientToServer().contains(password), c.passwordOnTheWire) << c.name;
        EXPECT_TRUE(tap.serverToClient(0).startsWith("220 Scripted server ready\r\n")) << c.name;
    }
}
