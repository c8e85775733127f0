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
#include "support/HostsTestSupport.h"

namespace {

// Values of TLSMode as these tests see it: with 1 a server that refuses AUTH is still used in
// plain text, unless it was trusted over TLS before; with 2 a refusal ends the connection. The
// value 0 sends no AUTH at all.
constexpr std::uint32_t WhenOffered = 1;
constexpr std::uint32_t Required = 2;

// A scripted session whose server speaks TLS with `certificate`, and whose user answers the
// first-contact question with `trust` and the question about a changed certificate with
// `trustChanged`.
class EncryptedSession : public ScriptedSession {
public:
    explicit EncryptedSession(const TestCertificate& certificate, const QJsonArray& rules = {},
                              std::uint32_t mode = Required)
        : ScriptedSession(rules, QJsonObject{{"tls", ScriptedFtpServer::tls(certificate)}})
    {
        rig.settings.TLSMode = mode;
        DocumentDialogs dialogs;
        dialogs.trustCertificate
            = [this](const QString& host, std::uint16_t port, const platform::CertificateFacts& facts) {
                  EXPECT_EQ(host, QStringLiteral("127.0.0.1"));
                  EXPECT_EQ(port, server.port());
                  asked.push_back(facts);
                  statusWhenAsked = rig.status.ids().back();
                  return trust;
              };
        dialogs.trustChangedCertificate = [this](const QString&, std::uint16_t, const QByteArray& pinned,
                                                 const platform::CertificateFacts& presented) {
            changed.emplace_back(pinned, presented.sha256);
            return trustChanged;
        };
        rig.document.SetDialogs(dialogs);
    }

    // Disconnects, and waits until the server has the goodbye.
    bool disconnect()
    {
        rig.document.ToggleConnection();
        return !rig.document.IsConnected() && server.waitForCommand("QUIT", Patience);
    }

    QString pinsFile() const { return pinsFilePath(rig.device.device(), kAppFolder); }
    CertificatePins pins() const { return CertificatePins::load(rig.device.device(), kAppFolder); }

    bool trust = true;
    bool trustChanged = false;
    std::vector<platform::CertificateFacts> asked;
    int statusWhenAsked = 0;
    std::vector<std::pair<QByteArray, QByteArray>> changed; // pinned, presented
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
    EncryptedSession session(certificate);
    ASSERT_TRUE(session.rig.connect());
    ASSERT_EQ(session.asked.size(), 1u);
    EXPECT_EQ(session.asked[0].sha256, certificate.sha256());
    EXPECT_TRUE(session.asked[0].subject.contains(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(session.asked[0].problems, unsigned(platform::CertificateSelfSigned));
    // While the question is open the user is told what is going on: not yet the login.
    EXPECT_EQ(session.statusWhenAsked, IDS_CHECKING_CERTIFICATE);
    EXPECT_TRUE(session.rig.status.showedId(IDS_ENCRYPTED));
    const QList<QByteArray> login = session.server.commands().mid(0, 5);
    EXPECT_EQ(login, (QList<QByteArray>{"AUTH TLS", "USER user", "PASS secret", "PBSZ 0", "PROT P"}));
    const ConnectionSecurity* security = session.rig.document.Security();
    ASSERT_TRUE(security);
    EXPECT_EQ(security->protocol, QStringLiteral("TLS 1.3"));
    EXPECT_EQ(security->certificate.sha256, certificate.sha256());
    EXPECT_TRUE(security->dataProtected);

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
    EXPECT_EQ(session.rig.document.Security(), nullptr);
    ASSERT_TRUE(session.rig.connect());
    EXPECT_EQ(session.asked.size(), 1u);
    EXPECT_TRUE(session.rig.listAgain());
}

TEST(EncryptedSession, AnUntrustedCertificateEndsTheConnectionBeforeTheLogin)
{
    struct Case {
        const char* name;
        bool trustedBefore; // the user trusted the server's earlier certificate
    };
    for (const Case c : {Case{"the user says no", false},
                         Case{"a trusted server shows another certificate, and the user says no", true}}) {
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
        EXPECT_EQ(session.server.commands().mid(before), QList<QByteArray>{"AUTH TLS"}); // no USER, no PASS
        EXPECT_EQ(session.asked.size(), 1u);
        if (c.trustedBefore) {
            ASSERT_EQ(session.changed.size(), 1u);
            EXPECT_EQ(session.changed[0], std::make_pair(earlier, certificate.sha256()));
            EXPECT_EQ(session.pins().find(QStringLiteral("127.0.0.1"), session.server.port()), earlier);
        } else {
            EXPECT_TRUE(session.changed.empty());
        }
    }
}

// A self-signed certificate that the server renews: the user trusts the new one in place of the
// old, and is not asked again.
TEST(EncryptedSession, ARenewedCertificateTrustedInPlaceOfTheOldIsPinned)
{
    TestCertificate certificate;
    EncryptedSession session(certificate);
    ASSERT_TRUE(session.rig.connect());
    ASSERT_TRUE(session.disconnect());
    const QByteArray earlier = certificate.sha256();
    certificate.renew();
    session.trustChanged = true;

    ASSERT_TRUE(session.rig.connect());
    ASSERT_EQ(session.changed.size(), 1u);
    EXPECT_EQ(session.changed[0], std::make_pair(earlier, certificate.sha256()));
    EXPECT_EQ(session.pins().find(QStringLiteral("127.0.0.1"), session.server.port()), certificate.sha256());
    ASSERT_TRUE(session.disconnect());
    ASSERT_TRUE(session.rig.connect());
    EXPECT_EQ(session.asked.size(), 1u);
    EXPECT_EQ(session.changed.size(), 1u);
}

TEST(EncryptedSession, ARevokedCertificateIsRefusedWithoutAQuestion)
{
    TestCertificate certificate(vouchedFor(true));
    trustAuthorityOf(certificate);
    EncryptedSession session(certificate);
    EXPECT_FALSE(session.rig.connect());
    EXPECT_TRUE(session.rig.status.showedId(IDS_CERTIFICATE_REVOKED));
    EXPECT_TRUE(session.asked.empty());
    EXPECT_EQ(session.server.commands(), QList<QByteArray>{"AUTH TLS"});
}

// The user trusted an expired certificate; the connections with it go on, each with a warning.
TEST(EncryptedSession, AnExpiredTrustedCertificateIsWarnedAbout)
{
    TestCertificate certificate({.fromDays = -10, .untilDays = -1});
    EncryptedSession session(certificate);
    ASSERT_TRUE(session.rig.connect());
    ASSERT_EQ(session.asked.size(), 1u);
    EXPECT_EQ(session.asked[0].problems, platform::CertificateSelfSigned | platform::CertificateExpired);
    EXPECT_FALSE(session.rig.status.showedId(IDS_TRUSTED_CERTIFICATE_EXPIRED));
    ASSERT_TRUE(session.disconnect());

    ASSERT_TRUE(session.rig.connect());
    EXPECT_EQ(session.asked.size(), 1u);
    EXPECT_TRUE(session.rig.status.showedId(IDS_TRUSTED_CERTIFICATE_EXPIRED));
    EXPECT_TRUE(session.rig.listAgain());
}

// The user's Yes holds for the connection even when it cannot be kept; the user is told.
TEST(EncryptedSession, ATrustThatCannotBeSavedIsReported)
{
    TestCertificate certificate;
    EncryptedSession session(certificate);
    ASSERT_TRUE(QDir().mkpath(session.pinsFile())); // a folder where the file would go
    ASSERT_TRUE(session.rig.connect());
    EXPECT_TRUE(session.rig.status.showedId(IDS_PINS_NOT_SAVED));
    EXPECT_TRUE(session.rig.listAgain());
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
        EncryptedSession session(certificate, QJsonArray{refused}, c.mode);
        if (spokeTls) {
            ASSERT_TRUE(session.rig.connect());
            ASSERT_TRUE(session.disconnect());
            EXPECT_EQ(session.asked.size(), c.before == Before::PinnedCertificate ? 1u : 0u);
        }
        if (c.before == Before::DamagedRecord) {
            ASSERT_TRUE(writeFileContents(session.pinsFile(), "127.0.0.1 21 not-a-fingerprint\n"));
        }
        const qsizetype before = session.server.commands().size();

        EXPECT_EQ(session.rig.connect(), c.connected);
        EXPECT_TRUE(session.rig.status.showedId(c.statusId));
        const QList<QByteArray> sent = session.server.commands().mid(before);
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_EQ(sent[0], "AUTH TLS");
        EXPECT_EQ(sent.contains("USER user"), c.connected);
        if (c.connected) {
            EXPECT_TRUE(session.rig.listAgain());
            EXPECT_EQ(session.rig.document.Security(), nullptr);
        }
        if (c.before == Before::DamagedRecord) {
            EXPECT_TRUE(std::ranges::any_of(session.rig.status.texts(), [](const QString& text) {
                return text.startsWith(QStringLiteral("The file of trusted certificates is damaged"));
            }));
        }
    }
}

// Implicit TLS speaks TLS from the first byte: a server that greets in the clear gets nothing
// of the login, not even a question to the user.
TEST(EncryptedSession, ImplicitTlsGivesAServerInTheClearNothing)
{
    TestCertificate certificate;
    EncryptedSession session(certificate, {}, Settings::TlsImplicit);
    EXPECT_FALSE(session.rig.connect());
    EXPECT_TRUE(session.rig.status.showedId(IDS_TLS_FAILED));
    EXPECT_TRUE(session.asked.empty());
    for (const QByteArray& line : session.server.commands())
        EXPECT_FALSE(line.contains("USER") || line.contains("PASS") || line.contains("AUTH"))
            << line.toHex().constData();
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
    EXPECT_EQ(session.rig.document.Security(), nullptr);
    EXPECT_FALSE(QFile::exists(session.pinsFile()));
}

TEST(EncryptedSession, ADownloadCutWithoutTlsCloseFailsAndKeepsTheOlderFile)
{
    TestCertificate certificate;
    EncryptedSession session(certificate,
                             QJsonArray{rule("RETR", {send("150 Here it comes.\r\n"), Connect, sendData(FileSize),
                                                      CloseDataWithoutTlsClose, send("226 Transfer complete.\r\n")})});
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
