// The engine over explicit TLS against the scripted server: nothing of the login goes out
// before the server's certificate is trusted, the user is asked once per server and port (and
// told why the certificate is not trusted), a changed certificate is trusted only when the user
// says so, a revoked one never, servers without TLS are treated as the TLS setting says and as
// what they did before, and every data connection is a TLS session that resumes the control
// connection's.

#include "ScriptedSession.h"

#include "hosts/CertificatePins.h"
#include "platform/TlsSession.h"
#include "resources/StringIds.h"

namespace {

constexpr std::uint32_t WhenOffered = 1;
constexpr std::uint32_t Required = 2;

// A scripted session whose server speaks TLS with `certificate`, and whose user answers the
// first-contact question with m_trust and the question about a changed certificate with
// m_trustChanged.
class EncryptedSession : public ScriptedSession {
public:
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
            m_statusWhenAsked = m_status.ids().back();
            return m_trust;
        };
        dialogs.trustChangedCertificate = [this](const QString&, std::uint16_t, const QByteArray& pinned,
                                                 const platform::CertificateFacts& presented) {
            m_changed.emplace_back(pinned, presented.sha256);
            return m_trustChanged;
        };
        m_document.SetDialogs(dialogs);
    }

    // Every command line the server has read, over all connections.
    QList<QByteArray> commands() const { return m_server->commands(); }

    // Disconnects, and waits until the server has the goodbye.
    bool disconnect()
    {
        m_document.ToggleConnection();
        return !m_document.IsConnected() && m_server->waitForCommand("QUIT", Patience);
    }

    QString pinsFile() const { return pinsFilePath(m_device.device(), kAppFolder); }
    CertificatePins pins() const { return CertificatePins::load(m_device.device(), kAppFolder); }

    bool m_trust = true;
    bool m_trustChanged = false;
    std::vector<platform::CertificateFacts> m_asked;
    int m_statusWhenAsked = 0;
    std::vector<std::pair<QByteArray, QByteArray>> m_changed;   // pinned, presented
};

// A certificate signed by an authority this process trusts, as a public one would be.
TestCertificate::Options vouchedFor(bool revoked = false)
{
    return {.byAuthority = true, .revoked = revoked};
}

void trustAuthorityOf(const TestCertificate& certificate)
{
    ASSERT_TRUE(platform::TlsSession::trustAlso(certificate.authority(), certificate.revocations()));
}

TEST(EncryptedSession, FirstContactAsksOnceThenEverythingMovesInTls)
{
    TestCertificate certificate;
    EncryptedSession server(certificate);
    ASSERT_TRUE(server.connect());
    ASSERT_EQ(server.m_asked.size(), 1u);
    EXPECT_EQ(server.m_asked[0].sha256, certificate.sha256());
    EXPECT_TRUE(server.m_asked[0].subject.contains(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(server.m_asked[0].problems, unsigned(platform::CertificateSelfSigned));
    // While the question is open the user is told what is going on: not yet the login.
    EXPECT_EQ(server.m_statusWhenAsked, IDS_CHECKING_CERTIFICATE);
    EXPECT_TRUE(server.m_status.showedId(IDS_ENCRYPTED));
    const QList<QByteArray> login = server.commands().mid(0, 5);
    EXPECT_EQ(login, (QList<QByteArray>{"AUTH TLS", "USER user", "PASS secret", "PBSZ 0", "PROT P"}));
    const ConnectionSecurity* security = server.m_document.Security();
    ASSERT_TRUE(security);
    EXPECT_EQ(security->protocol, QStringLiteral("TLS 1.3"));
    EXPECT_EQ(security->certificate.sha256, certificate.sha256());
    EXPECT_TRUE(security->dataProtected);

    const QByteArray whole = ScriptedFtpServer::patternBytes(FileSize);
    QFile source(server.m_local.filePath("upload.bin"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(whole);
    source.close();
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
    EXPECT_EQ(server.m_server->dataSessionsResumed(), QList<bool>(6, true));

    // The answer is remembered for this server and port: the next connection asks nothing.
    ASSERT_TRUE(server.disconnect());
    EXPECT_EQ(server.m_document.Security(), nullptr);
    ASSERT_TRUE(server.connect());
    EXPECT_EQ(server.m_asked.size(), 1u);
    EXPECT_TRUE(server.listAgain());
}

TEST(EncryptedSession, AnUntrustedCertificateEndsTheConnectionBeforeTheLogin)
{
    struct Case {
        const char* name;
        bool trustedBefore;   // the user trusted the server's earlier certificate
    };
    for (const Case c : {Case{"the user says no", false},
                         Case{"a trusted server shows another certificate, and the user says no", true}}) {
        SCOPED_TRACE(c.name);
        TestCertificate certificate;
        EncryptedSession server(certificate);
        const QByteArray earlier = certificate.sha256();
        if (c.trustedBefore) {
            ASSERT_TRUE(server.connect());
            ASSERT_TRUE(server.disconnect());
            certificate.renew();
        } else {
            server.m_trust = false;
        }
        const qsizetype before = server.commands().size();

        EXPECT_FALSE(server.connect());
        EXPECT_TRUE(server.m_status.showedId(IDS_CERTIFICATE_REFUSED));
        EXPECT_EQ(server.commands().mid(before), QList<QByteArray>{"AUTH TLS"});   // no USER, no PASS
        EXPECT_EQ(server.m_asked.size(), 1u);
        if (c.trustedBefore) {
            ASSERT_EQ(server.m_changed.size(), 1u);
            EXPECT_EQ(server.m_changed[0], std::make_pair(earlier, certificate.sha256()));
            EXPECT_EQ(server.pins().find(QStringLiteral("127.0.0.1"), server.m_server->port()), earlier);
        } else {
            EXPECT_TRUE(server.m_changed.empty());
        }
    }
}

// A self-signed certificate that the server renews: the user trusts the new one in place of the
// old, and is not asked again.
TEST(EncryptedSession, ARenewedCertificateTrustedInPlaceOfTheOldIsPinned)
{
    TestCertificate certificate;
    EncryptedSession server(certificate);
    ASSERT_TRUE(server.connect());
    ASSERT_TRUE(server.disconnect());
    const QByteArray earlier = certificate.sha256();
    certificate.renew();
    server.m_trustChanged = true;

    ASSERT_TRUE(server.connect());
    ASSERT_EQ(server.m_changed.size(), 1u);
    EXPECT_EQ(server.m_changed[0], std::make_pair(earlier, certificate.sha256()));
    EXPECT_EQ(server.pins().find(QStringLiteral("127.0.0.1"), server.m_server->port()), certificate.sha256());
    ASSERT_TRUE(server.disconnect());
    ASSERT_TRUE(server.connect());
    EXPECT_EQ(server.m_asked.size(), 1u);
    EXPECT_EQ(server.m_changed.size(), 1u);
}

TEST(EncryptedSession, ARevokedCertificateIsRefusedWithoutAQuestion)
{
    TestCertificate certificate(vouchedFor(true));
    trustAuthorityOf(certificate);
    EncryptedSession server(certificate);
    EXPECT_FALSE(server.connect());
    EXPECT_TRUE(server.m_status.showedId(IDS_CERTIFICATE_REVOKED));
    EXPECT_TRUE(server.m_asked.empty());
    EXPECT_EQ(server.commands(), QList<QByteArray>{"AUTH TLS"});
}

// The user trusted an expired certificate; the connections with it go on, each with a warning.
TEST(EncryptedSession, AnExpiredTrustedCertificateIsWarnedAbout)
{
    TestCertificate certificate({.fromDays = -10, .untilDays = -1});
    EncryptedSession server(certificate);
    ASSERT_TRUE(server.connect());
    ASSERT_EQ(server.m_asked.size(), 1u);
    EXPECT_EQ(server.m_asked[0].problems, platform::CertificateSelfSigned | platform::CertificateExpired);
    EXPECT_FALSE(server.m_status.showedId(IDS_TRUSTED_CERTIFICATE_EXPIRED));
    ASSERT_TRUE(server.disconnect());

    ASSERT_TRUE(server.connect());
    EXPECT_EQ(server.m_asked.size(), 1u);
    EXPECT_TRUE(server.m_status.showedId(IDS_TRUSTED_CERTIFICATE_EXPIRED));
    EXPECT_TRUE(server.listAgain());
}

// The user's Yes holds for the connection even when it cannot be kept; the user is told.
TEST(EncryptedSession, ATrustThatCannotBeSavedIsReported)
{
    TestCertificate certificate;
    EncryptedSession server(certificate);
    ASSERT_TRUE(QDir().mkpath(server.pinsFile()));   // a folder where the file would go
    ASSERT_TRUE(server.connect());
    EXPECT_TRUE(server.m_status.showedId(IDS_PINS_NOT_SAVED));
    EXPECT_TRUE(server.listAgain());
}

TEST(EncryptedSession, AServerWithoutTlsIsTreatedAsTheSettingSaysAndAsItDidBefore)
{
    enum class Before { Nothing, PinnedCertificate, VouchedCertificate, DamagedRecord };
    struct Case {
        const char* name;
        std::uint32_t mode;
        Before before;
        bool connected;
        int statusId;
    };
    const Case cases[] = {
        {"required", Required, Before::Nothing, false, IDS_TLS_REFUSED},
        {"when offered", WhenOffered, Before::Nothing, true, IDS_TLS_NOT_OFFERED},
        {"when offered, by a server trusted before", WhenOffered, Before::PinnedCertificate, false, IDS_TLS_WITHDRAWN},
        {"when offered, by a server an authority vouched for before", WhenOffered, Before::VouchedCertificate, false,
         IDS_TLS_WITHDRAWN},
        {"when offered, with the record of servers damaged", WhenOffered, Before::DamagedRecord, false,
         IDS_TLS_WITHDRAWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool spokeTls = c.before == Before::PinnedCertificate || c.before == Before::VouchedCertificate;
        TestCertificate certificate(c.before == Before::VouchedCertificate ? vouchedFor() : TestCertificate::Options{});
        if (c.before == Before::VouchedCertificate) {
            trustAuthorityOf(certificate);
        }
        // The first AUTH is answered with TLS when the server spoke it before, every later one
        // refused.
        QJsonObject refused = rule("AUTH", {send("500 AUTH not understood.\r\n")});
        refused["nth"] = spokeTls ? 2 : 1;
        EncryptedSession server(certificate, QJsonArray{refused}, c.mode);
        if (spokeTls) {
            ASSERT_TRUE(server.connect());
            ASSERT_TRUE(server.disconnect());
            EXPECT_EQ(server.m_asked.size(), c.before == Before::PinnedCertificate ? 1u : 0u);
        }
        if (c.before == Before::DamagedRecord) {
            ASSERT_TRUE(writeFileContents(server.pinsFile(), "127.0.0.1 21 not-a-fingerprint\n"));
        }
        const qsizetype before = server.commands().size();

        EXPECT_EQ(server.connect(), c.connected);
        EXPECT_TRUE(server.m_status.showedId(c.statusId));
        const QList<QByteArray> sent = server.commands().mid(before);
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_EQ(sent[0], "AUTH TLS");
        EXPECT_EQ(sent.contains("USER user"), c.connected);
        if (c.connected) {
            EXPECT_TRUE(server.listAgain());
            EXPECT_EQ(server.m_document.Security(), nullptr);
        }
        if (c.before == Before::DamagedRecord) {
            EXPECT_TRUE(std::ranges::any_of(server.m_status.texts(), [](const QString& text) {
                return text.startsWith(QStringLiteral("The file of trusted certificates is damaged"));
            }));
        }
    }
}

TEST(EncryptedSession, WithoutTheSettingNoTlsIsAskedFor)
{
    TestCertificate certificate;
    EncryptedSession server(certificate, {}, 0);
    ASSERT_TRUE(server.connect());
    EXPECT_EQ(server.commands().mid(0, 2), (QList<QByteArray>{"USER user", "PASS secret"}));
    EXPECT_TRUE(server.listAgain());
    EXPECT_FALSE(server.commands().contains("AUTH TLS"));
    EXPECT_TRUE(server.m_asked.empty());
    EXPECT_EQ(server.m_document.Security(), nullptr);
    EXPECT_FALSE(QFile::exists(server.pinsFile()));
}

TEST(EncryptedSession, ADownloadCutWithoutTlsCloseFailsAndKeepsTheOlderFile)
{
    TestCertificate certificate;
    EncryptedSession server(certificate, QJsonArray{rule("RETR", {send("150 Here it comes.\r\n"), Connect,
                                                                 sendData(FileSize), CloseDataWithoutTlsClose,
                                                                 send("226 Transfer complete.\r\n")})});
    ASSERT_TRUE(server.connect());
    const QString local = server.m_local.filePath("big.bin");
    ASSERT_TRUE(writeFileContents(local, "the older file"));
    server.download(local);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.m_status.showedId(IDS_ABORTED); }, Patience));
    ASSERT_TRUE(server.waitIdle());
    EXPECT_EQ(fileContents(local), "the older file");
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.partialSize() < 0; }, Patience));
    EXPECT_TRUE(server.listAgain());
}

} // namespace
