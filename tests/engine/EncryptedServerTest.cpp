// The engine over explicit and implicit TLS against real servers that require it (vsftpd with
// session reuse required, pyftpdlib's TLS handler), in active and passive mode, with the control
// connection passing a tap that records what crosses the wire.

#include "EngineRig.h"

#include "engine/DocumentContext.h"
#include "framework/MessageBoxSeam.h"
#include "framework/Settings.h"
#include "hosts/CertificatePins.h"
#include "resources/StringIds.h"
#include "support/FileContents.h"
#include "support/FtpServerFixture.h"
#include "support/HostsTestSupport.h"
#include "support/WireTap.h"

#include <QTest>
#include <ostream>

namespace {

struct Param {
    FtpServerKind kind;
    bool passive;
    FtpSecurity security;
};

void PrintTo(const Param& param, std::ostream* out)
{
    *out << toString(param.kind) << (param.security == FtpSecurity::ImplicitTls ? " implicit" : " explicit")
         << (param.passive ? " passive" : " active");
}

// Each test gets a server, a tap in front of it and a rig whose client connects to the tap, so the
// test can compare what the engine reports with the bytes that crossed the wire.
class EncryptedServerTest : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override
    {
        const Param& param = GetParam();
        // Skipping here leaves both optionals empty. GoogleTest then doesn't run the test body,
        // which dereferences them without a check.
        if (const auto reason = FtpServer::unavailableReason(param.kind))
            GTEST_SKIP() << *reason;
        m_server.emplace(param.kind, param.security);
        // The order matters: the tap needs the port of a running server, and the rig needs the
        // port of the tap. Aimed at the server directly, the rig would connect just as well, but
        // the tap would record nothing.
        m_tap.emplace(m_server->port());
        m_rig.aimAt(m_tap->port(), m_server->user(), m_server->password());
        m_rig.settings.TLSMode
            = param.security == FtpSecurity::ImplicitTls ? Settings::TlsImplicit : Settings::TlsRequired;
        m_rig.settings.PassiveMode = param.passive ? 1 : 0;
        DocumentDialogs dialogs;
        // Says yes to the certificate and keeps its fingerprint, so that the test can check how
        // often the question came and for which certificate.
        dialogs.trustCertificate = [this](const QString&, std::uint16_t, const platform::CertificateFacts& facts) {
            m_asked.push_back(facts.sha256);
            return true;
        };
        m_rig.document.SetDialogs(dialogs);
    }

    // Members are destroyed in reverse order, so the rig with its document goes first, while the
    // tap, the server and the vector its dialog callback writes to still exist.
    std::optional<FtpServer> m_server;
    std::optional<WireTap> m_tap;
    std::vector<QByteArray> m_asked;
    EngineRig m_rig;
};

TEST_P(EncryptedServerTest, BrowsesDownloadsAndUploadsByteExactWithThePasswordOnlyInsideTls)
{
    // This is 3,145,745 bytes, an odd number, so the content can't divide evenly into buffers of
    // even size and the last piece of a transfer is a short one.
    const QByteArray content = randomBytes(3 * 1024 * 1024 + 17);
    m_server->write("data.bin", content);

    ASSERT_TRUE(m_rig.connect()) << m_server->log().toStdString();
    // Comparing the whole vector checks two things at once: the question came exactly once, and it
    // was about this server's certificate.
    EXPECT_EQ(m_asked, std::vector<QByteArray>{m_server->certificate().sha256()});
    EXPECT_TRUE(m_rig.status.showedId(IDS_ENCRYPTED));
    // TLS 1.2 or newer, with the certificate the user trusted, which is pinned.
    const ConnectionSecurity* security = m_rig.document.Security();
    ASSERT_TRUE(security);
    EXPECT_TRUE(security->protocol == QStringLiteral("TLS 1.3") || security->protocol == QStringLiteral("TLS 1.2"))
        << security->protocol.toStdString();
    EXPECT_EQ(security->certificate.sha256, m_server->certificate().sha256());
    // Tested for equality, not as a mask, so any further problem reported beside the self-signed
    // one fails the test too.
    EXPECT_EQ(security->certificate.problems, unsigned(platform::CertificateSelfSigned));
    EXPECT_TRUE(security->dataProtected);
    // The pins are loaded afresh from the device's folder, which shows that the trust was saved
    // and not just held by the document.
    EXPECT_EQ(
        CertificatePins::load(m_rig.device.device(), kAppFolder).find(m_rig.profile.Address, m_rig.settings.FTPPort),
        m_server->certificate().sha256());

    m_rig.document.RequestListing();
    ASSERT_TRUE(m_rig.waitForListings(1)) << m_server->log().toStdString();
    EXPECT_TRUE(m_rig.view.listings()[0].contains("data.bin"));

    const QString local = m_rig.local.filePath("data.bin");
    ASSERT_TRUE(m_rig.startDownload("data.bin", local, static_cast<std::uint64_t>(content.size())));
    ASSERT_TRUE(m_rig.waitForTransfers(1)) << m_server->log().toStdString();
    EXPECT_EQ(fileContents(local), content);
    // The file just downloaded is the source of the upload, so this step depends on the download
    // having finished and matched.
    ASSERT_TRUE(m_rig.startUpload(local, "copy.bin"));
    ASSERT_TRUE(m_rig.waitForTransfers(2)) << m_server->log().toStdString();
    // The client can be done before the server has written the last bytes to its disk, so the copy
    // is polled for, not read once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fileContents(m_server->root() + "/copy.bin") == content; }, Patience));

    // On the wire the client asked for TLS first (or began with TLS's handshake, a record of
    // type 22) and sent the password only inside it.
    if (GetParam().security == FtpSecurity::ImplicitTls) {
        EXPECT_TRUE(m_tap->clientToServer(0).startsWith('\x16'));
        EXPECT_FALSE(m_tap->clientToServer(0).contains("AUTH"));
        EXPECT_FALSE(m_tap->serverToClient(0).contains("220"));
    } else {
        // An exact match, so a command sent in the clear ahead of AUTH would fail here.
        EXPECT_EQ(m_tap->clientToServerUpToAuth(0), "AUTH TLS\r\n");
    }
    EXPECT_FALSE(m_tap->clientToServer().contains(m_server->password().toUtf8()));
    // vsftpd requires each data connection to resume the control connection's session.
    if (m_server->kind() == FtpServerKind::Vsftpd) {
        // The three are the data connections for one listing, one download and one upload. Another
        // transfer added to this test raises the number.
        EXPECT_EQ(m_server->log().count(", reused,"), 3) << m_server->log().toStdString();
    }
}

// Explicit TLS in both modes; implicit TLS once for each server, the mode crossed.
INSTANTIATE_TEST_SUITE_P(, EncryptedServerTest,
                         ::testing::Values(Param{FtpServerKind::Pyftpdlib, false, FtpSecurity::ExplicitTls},
                                           Param{FtpServerKind::Pyftpdlib, true, FtpSecurity::ExplicitTls},
                                           Param{FtpServerKind::Vsftpd, false, FtpSecurity::ExplicitTls},
                                           Param{FtpServerKind::Vsftpd, true, FtpSecurity::ExplicitTls},
                                           Param{FtpServerKind::Pyftpdlib, true, FtpSecurity::ImplicitTls},
                                           Param{FtpServerKind::Vsftpd, false, FtpSecurity::ImplicitTls}),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             // GoogleTest needs unique names without spaces here, so the text from
                             // PrintTo can't serve. Explicit TLS adds no word of its own: the name
                             // is then just the server's kind and "_Passive" or "_Active".
                             return std::string(toString(info.param.kind))
                                    + (info.param.security == FtpSecurity::ImplicitTls ? "_Implicit" : "")
                                    + (info.param.passive ? "_Passive" : "_Active");
                         });

} // namespace
