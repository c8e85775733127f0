// The engine over explicit TLS against the scripted server: nothing of the login goes out
// before the server's certificate is trusted, the user is asked once per server and port,
// a changed certificate is refused, servers without TLS are treated as the TLS setting says,
// and every data connection is a TLS session that resumes the control connection's.

#include "ScriptedSession.h"

#include "resources/StringIds.h"

namespace {

// Values of TLSMode as these tests see it: with 1 a server that refuses AUTH is still used in
// plain text, unless it was trusted over TLS before; with 2 a refusal ends the connection. The
// value 0 sends no AUTH at all.
constexpr std::uint32_t WhenOffered = 1;
constexpr std::uint32_t Required = 2;

// A scripted session whose server speaks TLS with `certificate`, and whose user answers the
// first-contact question with m_trust.
class EncryptedSession : public ScriptedSession {
public:
    // The base class makes the server first, then this body sets the mode and the dialogs, so both
    // are in place before a test calls connect(). Both handlers capture this and write into the
    // members below.
    explicit EncryptedSession(const TestCertificate& certificate, const QJsonArray& rules = {},
                              std::uint32_t mode = Required)
        : ScriptedSession(rules, QJsonObject{{"tls", ScriptedFtpServer::tls(certificate)}})
    {
        m_settings.TLSMode = mode;
        DocumentDialogs dialogs;
        dialogs.trustCertificate = [this](const QString& host, std::uint16_t port, const platform::CertificateFacts& facts) {
            EXPECT_EQ(host, QStringLiteral("127.0.0.1"));
            EXPECT_EQ(port, m_server->port());
            m_asked.push_back(facts);
            // Read when the question is asked, not when the handler is installed, so a test can
            // still change the answer after construction.
            return m_trust;
        };
        // This handler returns nothing: a changed certificate is only announced, and the user gets
        // no chance to accept it here.
        dialogs.warnCertificateChanged = [this](const QString&, std::uint16_t, const QByteArray& pinned,
                                                const platform::CertificateFacts& presented) {
            m_warned.emplace_back(pinned, presented.sha256);
        };
        m_document.SetDialogs(dialogs);
    }

    // Every command line the server has read, over all connections.
    QList<QByteArray> commands() const { return m_server->commands(); }

    // Disconnects, and waits until the server has the goodbye.
    bool disconnect()
    {
        // IsConnected is checked straight after the toggle, without running the event loop.
        // Waiting for QUIT matters to callers that take commands().size() next as their starting
        // point: a QUIT arriving later would be counted among the commands of the following
        // connection.
        m_document.ToggleConnection();
        return !m_document.IsConnected() && m_server->waitForCommand("QUIT", Patience);
    }

    bool m_trust = true;
    std::vector<platform::CertificateFacts> m_asked;
    std::vector<std::pair<QByteArray, QByteArray>> m_warned;   // pinned, presented
};

// One connection is carried through the login, then through a listing, a download and an upload in
// each data mode, and a second connection shows that the trust given in the first one still holds.
TEST(EncryptedSession, FirstContactAsksOnceThenEverythingMovesInTls)
{
    TestCertificate certificate;
    EncryptedSession server(certificate);
    ASSERT_TRUE(server.connect());
    ASSERT_EQ(server.m_asked.size(), 1u);
    EXPECT_EQ(server.m_asked[0].sha256, certificate.sha256());
    EXPECT_TRUE(server.m_asked[0].subject.contains(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(server.m_status.showedId(IDS_ENCRYPTED));
    // The order is the point of this check: AUTH TLS comes before the user name and password, and
    // PBSZ and PROT, which put the data connections under TLS, follow the login.
    const QList<QByteArray> login = server.commands().mid(0, 5);
    EXPECT_EQ(login, (QList<QByteArray>{"AUTH TLS", "USER user", "PASS secret", "PBSZ 0", "PROT P"}));

    const QByteArray whole = ScriptedFtpServer::patternBytes(FileSize);
    QFile source(server.m_local.filePath("upload.bin"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(whole);
    // Closing flushes the file, so that the uploads in both passes read all of its bytes.
    source.close();
    // The mode is switched in the settings while the connection stays open, so each pass shows
    // that the next data connection follows the new value. Every transfer is awaited until idle
    // before another one starts.
    for (const bool passive : {false, true}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        server.m_settings.PassiveMode = passive ? 1 : 0;
        EXPECT_TRUE(server.listAgain());
        const QString local = server.m_local.filePath(passive ? "passive.bin" : "active.bin");
        server.download(local);
        ASSERT_TRUE(QTest::qWaitFor([&] { return fileContents(local) == whole; }, Patience));
        ASSERT_TRUE(server.waitIdle());
        server.upload(source.fileName());
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.m_server->uploaded("copy.bin") == whole; }, Patience));
        ASSERT_TRUE(server.waitIdle());
    }
    // Each pass opens three data connections (listing, download, upload), so two passes give six
    // entries, and all must be resumed sessions. The listing after the reconnect below comes later
    // and is not counted here.
    EXPECT_EQ(server.m_server->dataSessionsResumed(), QList<bool>(6, true));

    // The answer is remembered for this server and port: the next connection asks nothing.
    ASSERT_TRUE(server.disconnect());
    ASSERT_TRUE(server.connect());
    EXPECT_EQ(server.m_asked.size(), 1u);
    EXPECT_TRUE(server.listAgain());
}

// Both cases must stop at the same point, after AUTH TLS and before USER, but by different ways:
// in the first the user's answer is no, in the second the pinned certificate differs and the user
// is warned instead of asked.
TEST(EncryptedSession, AnUntrustedCertificateEndsTheConnectionBeforeTheLogin)
{
    struct Case {
        const char* name;
        bool trustedBefore;   // the user trusted the server's earlier certificate
    };
    for (const Case c : {Case{"the user says no", false}, Case{"a trusted server shows another certificate", true}}) {
        SCOPED_TRACE(c.name);
        TestCertificate certificate;
        EncryptedSession server(certificate);
        // Taken before renew(), after which sha256() gives the new certificate's value. The
        // warning is later expected to carry this one as pinned and the new one as presented.
        const QByteArray earlier = certificate.sha256();
        if (c.trustedBefore) {
            ASSERT_TRUE(server.connect());
            ASSERT_TRUE(server.disconnect());
            certificate.renew();
        } else {
            server.m_trust = false;
        }
        // The server's list runs over all connections, so the commands of the earlier, trusted
        // connection are skipped by remembering how long the list was.
        const qsizetype before = server.commands().size();

        EXPECT_FALSE(server.connect());
        EXPECT_TRUE(server.m_status.showedId(IDS_CERTIFICATE_REFUSED));
        EXPECT_EQ(server.commands().mid(before), QList<QByteArray>{"AUTH TLS"});   // no USER, no PASS
        // One question in both cases: in the first it is the one just refused, in the second the
        // one answered during the earlier connection. The changed certificate adds none.
        EXPECT_EQ(server.m_asked.size(), 1u);
        if (c.trustedBefore) {
            ASSERT_EQ(server.m_warned.size(), 1u);
            EXPECT_EQ(server.m_warned[0], std::make_pair(earlier, certificate.sha256()));
        } else {
            EXPECT_TRUE(server.m_warned.empty());
        }
    }
}

TEST(EncryptedSession, AServerWithoutTlsIsTreatedAsTheSettingSays)
{
    struct Case {
        const char* name;
        std::uint32_t mode;
        bool trustedBefore;
        bool connected;
        int statusId;
    };
    // The last two rows have the same mode and the same refusal. Only the earlier trust differs,
    // and it turns a plain connection into a failed one: a server known to speak TLS may not fall
    // back to plain text.
    const Case cases[] = {
        {"required", Required, false, false, IDS_TLS_REFUSED},
        {"when offered", WhenOffered, false, true, IDS_TLS_NOT_OFFERED},
        {"when offered, by a server trusted before", WhenOffered, true, false, IDS_TLS_WITHDRAWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestCertificate certificate;
        // The first AUTH is answered with TLS, every later one refused.
        QJsonObject refused = rule("AUTH", {send("500 AUTH not understood.\r\n")});
        // nth picks the AUTH that the rule catches. With 1 the very first attempt is refused; with
        // 2 the earlier connection gets its TLS and the refusal meets the connection under test.
        refused["nth"] = c.trustedBefore ? 2 : 1;
        EncryptedSession server(certificate, QJsonArray{refused});
        if (c.trustedBefore) {
            ASSERT_TRUE(server.connect());
            ASSERT_TRUE(server.disconnect());
        }
        // The constructor left the mode at Required, so any earlier connection was made under TLS.
        // The mode of the case applies from here on.
        server.m_settings.TLSMode = c.mode;
        const qsizetype before = server.commands().size();

        EXPECT_EQ(server.connect(), c.connected);
        EXPECT_TRUE(server.m_status.showedId(c.statusId));
        const QList<QByteArray> sent = server.commands().mid(before);
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_EQ(sent[0], "AUTH TLS");
        // USER may be sent in plain text only where the case expects a connection; in the other
        // two the refusal must end things before the login.
        EXPECT_EQ(sent.contains("USER user"), c.connected);
        if (c.connected) {
            EXPECT_TRUE(server.listAgain());
        }
    }
}

// The server could speak TLS here, yet with mode 0 the login starts directly with USER. No
// certificate is ever presented, so the trust question is not asked either.
TEST(EncryptedSession, WithoutTheSettingNoTlsIsAskedFor)
{
    TestCertificate certificate;
    EncryptedSession server(certificate, {}, 0);
    ASSERT_TRUE(server.connect());
    EXPECT_EQ(server.commands().mid(0, 2), (QList<QByteArray>{"USER user", "PASS secret"}));
    EXPECT_TRUE(server.listAgain());
    EXPECT_FALSE(server.commands().contains("AUTH TLS"));
    EXPECT_TRUE(server.m_asked.empty());
}

// The script sends all the data and a 226, so the bytes and the reply look like a success. What is
// missing is the TLS close on the data connection, without which the receiver cannot tell a
// finished file from a cut one. The transfer must therefore count as aborted.
TEST(EncryptedSession, ADownloadCutWithoutTlsCloseFailsAndKeepsTheOlderFile)
{
    TestCertificate certificate;
    EncryptedSession server(certificate, QJsonArray{rule("RETR", {send("150 Here it comes.\r\n"), Connect,
                                                                 sendData(FileSize), CloseDataWithoutTlsClose,
                                                                 send("226 Transfer complete.\r\n")})});
    ASSERT_TRUE(server.connect());
    const QString local = server.m_local.filePath("big.bin");
    // Content under the final name that must survive: the download may replace it only once it has
    // completed.
    ASSERT_TRUE(writeFileContents(local, "the older file"));
    server.download(local);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.m_status.showedId(IDS_ABORTED); }, Patience));
    ASSERT_TRUE(server.waitIdle());
    EXPECT_EQ(fileContents(local), "the older file");
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.partialSize() < 0; }, Patience));
    // Only the data connection was cut. The control connection must still serve another listing.
    EXPECT_TRUE(server.listAgain());
}

} // namespace
