// The engine over explicit TLS against the scripted server: nothing of the login goes out
// before the server's certificate is trusted, the user is asked once per server and port,
// a changed certificate is refused, servers without TLS are treated as the TLS setting says,
// and every data connection is a TLS session that resumes the control connection's.

#include "ScriptedSession.h"

#include "resources/StringIds.h"

namespace {

constexpr std::uint32_t WhenOffered = 1;
constexpr std::uint32_t Required = 2;

// A scripted session whose server speaks TLS with `certificate`, and whose user answers the
// first-contact question with `trust`.
class EncryptedSession : public ScriptedSession {
public:
    explicit EncryptedSession(const TestCertificate& certificate, const QJsonArray& rules = {},
                              std::uint32_t mode = Required)
        : ScriptedSession(rules, QJsonObject{{"tls", ScriptedFtpServer::tls(certificate)}})
    {
        rig.settings.TLSMode = mode;
        DocumentDialogs dialogs;
        dialogs.trustCertificate = [this](const QString& host, std::uint16_t port, const platform::CertificateFacts& facts) {
            EXPECT_EQ(host, QStringLiteral("127.0.0.1"));
            EXPECT_EQ(port, server.port());
            asked.push_back(facts);
            return trust;
        };
        dialogs.warnCertificateChanged = [this](const QString&, std::uint16_t, const QByteArray& pinned,
                                                const platform::CertificateFacts& presented) {
            warned.emplace_back(pinned, presented.sha256);
        };
        rig.document.SetDialogs(dialogs);
    }

    // Disconnects, and waits until the server has the goodbye.
    bool disconnect()
    {
        rig.document.ToggleConnection();
        return !rig.document.IsConnected() && server.waitForCommand("QUIT", Patience);
    }

    bool trust = true;
    std::vector<platform::CertificateFacts> asked;
    std::vector<std::pair<QByteArray, QByteArray>> warned;   // pinned, presented
};

TEST(EncryptedSession, FirstContactAsksOnceThenEverythingMovesInTls)
{
    TestCertificate certificate;
    EncryptedSession session(certificate);
    ASSERT_TRUE(session.rig.connect());
    ASSERT_EQ(session.asked.size(), 1u);
    EXPECT_EQ(session.asked[0].sha256, certificate.sha256());
    EXPECT_TRUE(session.asked[0].subject.contains(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(session.rig.status.showedId(IDS_ENCRYPTED));
    const QList<QByteArray> login = session.server.commands().mid(0, 5);
    EXPECT_EQ(login, (QList<QByteArray>{"AUTH TLS", "USER user", "PASS secret", "PBSZ 0", "PROT P"}));

    const QByteArray whole = ScriptedFtpServer::patternBytes(FileSize);
    QFile source(session.rig.local.filePath("upload.bin"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(whole);
    source.close();
    for (const bool passive : {false, true}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        session.rig.settings.PassiveMode = passive ? 1 : 0;
        EXPECT_TRUE(session.rig.listAgain());
        const QString local = session.rig.local.filePath(passive ? "passive.bin" : "active.bin");
        session.download(local);
        ASSERT_TRUE(QTest::qWaitFor([&] { return fileContents(local) == whole; }, Patience));
        ASSERT_TRUE(session.rig.waitIdle());
        session.upload(source.fileName());
        ASSERT_TRUE(QTest::qWaitFor([&] { return session.server.uploaded("copy.bin") == whole; }, Patience));
        ASSERT_TRUE(session.rig.waitIdle());
    }
    EXPECT_EQ(session.server.dataSessionsResumed(), QList<bool>(6, true));

    // The answer is remembered for this server and port: the next connection asks nothing.
    ASSERT_TRUE(session.disconnect());
    ASSERT_TRUE(session.rig.connect());
    EXPECT_EQ(session.asked.size(), 1u);
    EXPECT_TRUE(session.rig.listAgain());
}

TEST(EncryptedSession, AnUntrustedCertificateEndsTheConnectionBeforeTheLogin)
{
    struct Case {
        const char* name;
        bool trustedBefore;   // the user trusted the server's earlier certificate
    };
    for (const Case c : {Case{"the user says no", false}, Case{"a trusted server shows another certificate", true}}) {
        SCOPED_TRACE(c.name);
        TestCertificate certificate;
        EncryptedSession session(certificate);
        const QByteArray earlier = certificate.sha256();
        if (c.trustedBefore) {
            ASSERT_TRUE(session.rig.connect());
            ASSERT_TRUE(session.disconnect());
            certificate.renew();
        } else {
            session.trust = false;
        }
        const qsizetype before = session.server.commands().size();

        EXPECT_FALSE(session.rig.connect());
        EXPECT_TRUE(session.rig.status.showedId(IDS_CERTIFICATE_REFUSED));
        EXPECT_EQ(session.server.commands().mid(before), QList<QByteArray>{"AUTH TLS"});   // no USER, no PASS
        EXPECT_EQ(session.asked.size(), 1u);
        if (c.trustedBefore) {
            ASSERT_EQ(session.warned.size(), 1u);
            EXPECT_EQ(session.warned[0], std::make_pair(earlier, certificate.sha256()));
        } else {
            EXPECT_TRUE(session.warned.empty());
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
        refused["nth"] = c.trustedBefore ? 2 : 1;
        EncryptedSession session(certificate, QJsonArray{refused});
        if (c.trustedBefore) {
            ASSERT_TRUE(session.rig.connect());
            ASSERT_TRUE(session.disconnect());
        }
        session.rig.settings.TLSMode = c.mode;
        const qsizetype before = session.server.commands().size();

        EXPECT_EQ(session.rig.connect(), c.connected);
        EXPECT_TRUE(session.rig.status.showedId(c.statusId));
        const QList<QByteArray> sent = session.server.commands().mid(before);
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_EQ(sent[0], "AUTH TLS");
        EXPECT_EQ(sent.contains("USER user"), c.connected);
        if (c.connected) {
            EXPECT_TRUE(session.rig.listAgain());
        }
    }
}

TEST(EncryptedSession, WithoutTheSettingNoTlsIsAskedFor)
{
    TestCertificate certificate;
    EncryptedSession session(certificate, {}, 0);
    ASSERT_TRUE(session.rig.connect());
    EXPECT_EQ(session.server.commands().mid(0, 2), (QList<QByteArray>{"USER user", "PASS secret"}));
    EXPECT_TRUE(session.rig.listAgain());
    EXPECT_FALSE(session.server.commands().contains("AUTH TLS"));
    EXPECT_TRUE(session.asked.empty());
}

TEST(EncryptedSession, ADownloadCutWithoutTlsCloseFailsAndKeepsTheOlderFile)
{
    TestCertificate certificate;
    EncryptedSession session(certificate, QJsonArray{rule("RETR", {send("150 Here it comes.\r\n"), Connect,
                                                                  sendData(FileSize), CloseDataWithoutTlsClose,
                                                                  send("226 Transfer complete.\r\n")})});
    ASSERT_TRUE(session.rig.connect());
    const QString local = session.rig.local.filePath("big.bin");
    ASSERT_TRUE(writeFileContents(local, "the older file"));
    session.download(local);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.rig.status.showedId(IDS_ABORTED); }, Patience));
    ASSERT_TRUE(session.rig.waitIdle());
    EXPECT_EQ(fileContents(local), "the older file");
    EXPECT_TRUE(QTest::qWaitFor([&] { return session.rig.partialSize() < 0; }, Patience));
    EXPECT_TRUE(session.rig.listAgain());
}

} // namespace
