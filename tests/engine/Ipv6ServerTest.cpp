// The engine over IPv6 against real FTP servers listening on ::1, in active and in passive
// mode: a listing, a download and an upload of a few MiB, byte-exact, with every data
// connection announced by EPRT (active) or asked for with EPSV (passive), never PORT or PASV.

#include "EngineHarness.h"

#include "engine/DocumentContext.h"
#include "framework/Settings.h"
#include "support/FileContents.h"
#include "support/FtpServerFixture.h"
#include "support/HostsTestSupport.h"
#include "support/TempDevice.h"

#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <tuple>
#include <vector>

namespace {

constexpr int Patience = 10000;   // ms: a generous bound for loopback exchanges

enum class DataMode { Active, Passive };

using Ipv6Case = std::tuple<FtpServerKind, DataMode>;

class Ipv6ServerTest : public ::testing::TestWithParam<Ipv6Case> {
protected:
    void SetUp() override
    {
        const auto [kind, mode] = GetParam();
        if (const auto reason = FtpServer::unavailableReason(kind, Loopback::Ipv6))
            GTEST_SKIP() << *reason;
        m_server.emplace(kind, FtpSecurity::Plain, Loopback::Ipv6);
        m_settings.FTPPort = m_server->port();
        m_settings.PassiveMode = mode == DataMode::Passive ? 1 : 0;
        m_device.installDataFolder();
        const DocumentContext context{m_device.device(), kAppFolder,
                                      QStringLiteral("user@example.com"), m_settings, m_status, {}, {}};
        ASSERT_TRUE(m_document.OnNewDocument(context));
        m_view.attach(m_document);
        m_document.NextDataPort = TestDataPort();
        m_profile.UserName = m_server->user();
        m_profile.Password = m_server->password();
    }

    bool transfersDone(int count)
    {
        return QTest::qWaitFor([&] { return m_view.count(WM_FTP_TRANSFER_DONE) == count; }, Patience)
               && QTest::qWaitFor([&] { return !m_document.IsBusy(); }, Patience);
    }

    // The lines that opened a data connection (PORT, PASV, EPRT, EPSV), without CR LF.
    std::vector<QByteArray> dataConnectionLines() const
    {
        std::vector<QByteArray> lines;
        for (const QByteArray& line : m_view.sentLines()) {
            if (line.startsWith("PORT") || line.startsWith("PASV") || line.startsWith("EPRT")
                || line.startsWith("EPSV"))
                lines.push_back(line.trimmed());
        }
        return lines;
    }

    std::optional<FtpServer> m_server;
    TempDevice m_device;
    QTemporaryDir m_local;
    Settings m_settings;
    RecordingStatus m_status;
    RecordingView m_view;   // outlives the document, which sends to it
    CHostProfile m_profile{QStringLiteral("::1"), QStringLiteral("IPv6 server")};
    CTidewinderDoc m_document;   // ends its workers before the profile and the records they use go
};

TEST_P(Ipv6ServerTest, ListsDownloadsAndUploadsByteExact)
{
    const QByteArray content = randomBytes(3 * 1024 * 1024 + 17);
    m_server->write("data.bin", content);
    ASSERT_TRUE(ConnectAndWait(m_document, m_profile, Patience));

    m_document.RequestListing();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_view.listings().empty(); }, Patience));
    EXPECT_TRUE(m_view.listings()[0].contains("data.bin"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_document.IsBusy(); }, Patience));

    const QString local = m_local.filePath("data.bin");
    m_document.OnBinary();
    ASSERT_TRUE(m_document.StartTransfer(CMD_RETR, DownloadRequest("data.bin", local, 0)));
    ASSERT_TRUE(transfersDone(1));
    EXPECT_EQ(fileContents(local), content);

    m_document.OnBinary();
    ASSERT_TRUE(m_document.StartTransfer(CMD_STOR, UploadRequest(local, "copy.bin")));
    ASSERT_TRUE(transfersDone(2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return fileContents(m_server->root() + "/copy.bin") == content; }, Patience));

    // One data connection each for the listing, the download and the upload.
    const std::vector<QByteArray> lines = dataConnectionLines();
    ASSERT_EQ(lines.size(), 3u);
    for (const QByteArray& line : lines) {
        if (std::get<DataMode>(GetParam()) == DataMode::Active)
            EXPECT_TRUE(line.startsWith("EPRT |2|::1|") && line.endsWith('|')) << line.constData();
        else
            EXPECT_EQ(line, "EPSV");
    }
}

std::string caseName(const ::testing::TestParamInfo<Ipv6Case>& info)
{
    const auto [kind, mode] = info.param;
    return std::string(toString(kind)) + (mode == DataMode::Active ? "_Active" : "_Passive");
}

INSTANTIATE_TEST_SUITE_P(, Ipv6ServerTest,
    ::testing::Combine(::testing::Values(FtpServerKind::Pyftpdlib, FtpServerKind::Vsftpd),
                       ::testing::Values(DataMode::Active, DataMode::Passive)),
    caseName);

} // namespace
