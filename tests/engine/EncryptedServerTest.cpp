// The engine over explicit TLS against real servers that require it (vsftpd with session reuse
// required, pyftpdlib's TLS handler), in active and passive mode, with the control connection
// passing a tap that records what crosses the wire.

#include "EngineHarness.h"

#include "engine/DocumentContext.h"
#include "framework/MessageBoxSeam.h"
#include "framework/Settings.h"
#include "hosts/CertificatePins.h"
#include "resources/StringIds.h"
#include "support/FileContents.h"
#include "support/FtpServerFixture.h"
#include "support/HostsTestSupport.h"
#include "support/TempDevice.h"
#include "support/WireTap.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int Patience = 10000;   // ms: a generous bound for loopback exchanges

using Param = std::tuple<FtpServerKind, bool>;   // the server, passive mode

class EncryptedServerTest : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override
    {
        const auto [kind, passive] = GetParam();
        if (const auto reason = FtpServer::unavailableReason(kind))
            GTEST_SKIP() << *reason;
        m_server.emplace(kind, FtpSecurity::ExplicitTls);
        m_tap.emplace(m_server->port());
        m_settings.FTPPort = m_tap->port();
        m_settings.TLSMode = 2;
        m_settings.PassiveMode = passive ? 1 : 0;
        m_device.installDataFolder();
        const DocumentContext context{m_device.device(), kAppFolder,
                                      QStringLiteral("user@example.com"), m_settings, m_status, {}, {}};
        ASSERT_TRUE(m_document.OnNewDocument(context));
        m_view.attach(m_document);
        m_document.NextDataPort = TestDataPort();
        DocumentDialogs dialogs;
        dialogs.trustCertificate = [this](const QString&, std::uint16_t, const platform::CertificateFacts& facts) {
            m_asked.push_back(facts.sha256);
            return true;
        };
        m_document.SetDialogs(dialogs);
        m_profile.UserName = m_server->user();
        m_profile.Password = m_server->password();
        setMessageBoxShower([](QWidget*, const QString&) {});
    }

    void TearDown() override { setMessageBoxShower({}); }

    bool transfer(std::uint16_t command, CommandRequest request)
    {
        const int done = m_view.count(WM_FTP_TRANSFER_DONE);
        m_document.OnBinary();
        return m_document.StartTransfer(command, std::move(request))
               && QTest::qWaitFor([&] { return m_view.count(WM_FTP_TRANSFER_DONE) > done; }, Patience)
               && QTest::qWaitFor([&] { return !m_document.IsBusy(); }, Patience);
    }

    std::optional<FtpServer> m_server;
    std::optional<WireTap> m_tap;
    TempDevice m_device;
    QTemporaryDir m_local;
    Settings m_settings;
    RecordingStatus m_status;
    RecordingView m_view;   // outlives the document, which sends to it
    CHostProfile m_profile{QStringLiteral("127.0.0.1"), QStringLiteral("Test server")};
    CTidewinderDoc m_document;   // ends its workers before the profile and the records they use go
    std::vector<QByteArray> m_asked;
};

TEST_P(EncryptedServerTest, BrowsesDownloadsAndUploadsByteExactWithThePasswordOnlyInsideTls)
{
    const QByteArray content = randomBytes(3 * 1024 * 1024 + 17);
    m_server->write("data.bin", content);

    ASSERT_TRUE(ConnectAndWait(m_document, m_profile, Patience)) << m_server->log().toStdString();
    EXPECT_EQ(m_asked, std::vector<QByteArray>{m_server->certificate().sha256()});
    EXPECT_TRUE(m_status.showedId(IDS_ENCRYPTED));
    // TLS 1.2 or newer, with the certificate the user trusted, which is pinned.
    const ConnectionSecurity* security = m_document.Security();
    ASSERT_TRUE(security);
    EXPECT_TRUE(security->protocol == QStringLiteral("TLS 1.3") || security->protocol == QStringLiteral("TLS 1.2"))
        << security->protocol.toStdString();
    EXPECT_EQ(security->certificate.sha256, m_server->certificate().sha256());
    EXPECT_EQ(security->certificate.problems, unsigned(platform::CertificateSelfSigned));
    EXPECT_TRUE(security->dataProtected);
    EXPECT_EQ(CertificatePins::load(m_device.device(), kAppFolder).find(m_profile.Address, m_settings.FTPPort),
              m_server->certificate().sha256());

    m_document.RequestListing();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_view.listings().empty(); }, Patience)) << m_server->log().toStdString();
    EXPECT_TRUE(m_view.listings()[0].contains("data.bin"));

    const QString local = m_local.filePath("data.bin");
    ASSERT_TRUE(transfer(CMD_RETR, DownloadRequest("data.bin", local, static_cast<std::uint64_t>(content.size()))))
        << m_server->log().toStdString();
    EXPECT_EQ(fileContents(local), content);
    ASSERT_TRUE(transfer(CMD_STOR, UploadRequest(local, "copy.bin"))) << m_server->log().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return fileContents(m_server->root() + "/copy.bin") == content; }, Patience));

    // On the wire the client asked for TLS first and sent the password only inside it.
    EXPECT_EQ(m_tap->clientToServerUpToAuth(0), "AUTH TLS\r\n");
    EXPECT_FALSE(m_tap->clientToServer().contains(m_server->password().toUtf8()));
    // vsftpd requires each data connection to resume the control connection's session.
    if (m_server->kind() == FtpServerKind::Vsftpd) {
        EXPECT_EQ(m_server->log().count(", reused,"), 3) << m_server->log().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(, EncryptedServerTest,
                         ::testing::Combine(::testing::Values(FtpServerKind::Pyftpdlib, FtpServerKind::Vsftpd),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             return std::string(toString(std::get<0>(info.param))) + (std::get<1>(info.param) ? "_Passive" : "_Active");
                         });

} // namespace
