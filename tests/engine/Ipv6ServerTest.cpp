// The engine over IPv6 against real FTP servers listening on ::1, in active and in passive
// mode: a listing, a download and an upload of a few MiB, byte-exact, with every data
// connection announced by EPRT (active) or asked for with EPSV (passive), never PORT or PASV.

#include "EngineRig.h"

#include "support/FileContents.h"
#include "support/FtpServerFixture.h"

#include <QTest>
#include <optional>
#include <ostream>
#include <tuple>
#include <vector>

namespace {

enum class DataMode { Active, Passive };

void PrintTo(DataMode mode, std::ostream* out)
{
    *out << (mode == DataMode::Active ? "Active" : "Passive");
}

using Ipv6Case = std::tuple<FtpServerKind, DataMode>;

class Ipv6ServerTest : public ::testing::TestWithParam<Ipv6Case> {
protected:
    void SetUp() override
    {
        const auto [kind, mode] = GetParam();
        if (const auto reason = FtpServer::unavailableReason(kind, Loopback::Ipv6))
            GTEST_SKIP() << *reason;
        m_server.emplace(kind, FtpSecurity::Plain, Loopback::Ipv6);
        m_rig.aimAt(m_server->port(), m_server->user(), m_server->password());
        m_rig.settings.PassiveMode = mode == DataMode::Passive ? 1 : 0;
    }

    // The lines that opened a data connection (PORT, PASV, EPRT, EPSV), without CR LF.
    std::vector<QByteArray> dataConnectionLines() const
    {
        std::vector<QByteArray> lines;
        for (const QByteArray& line : m_rig.view.sentLines()) {
            if (line.startsWith("PORT") || line.startsWith("PASV") || line.startsWith("EPRT")
                || line.startsWith("EPSV"))
                lines.push_back(line.trimmed());
        }
        return lines;
    }

    std::optional<FtpServer> m_server;
    EngineRig m_rig{QStringLiteral("::1")};
};

TEST_P(Ipv6ServerTest, ListsDownloadsAndUploadsByteExact)
{
    const QByteArray content = randomBytes(3 * 1024 * 1024 + 17);
    m_server->write("data.bin", content);
    ASSERT_TRUE(m_rig.connect());

    m_rig.document.RequestListing();
    ASSERT_TRUE(m_rig.waitForListings(1));
    EXPECT_TRUE(m_rig.view.listings()[0].contains("data.bin"));
    ASSERT_TRUE(m_rig.waitIdle());

    const QString local = m_rig.local.filePath("data.bin");
    ASSERT_TRUE(m_rig.startDownload("data.bin", local));
    ASSERT_TRUE(m_rig.waitForTransfers(1));
    EXPECT_EQ(fileContents(local), content);

    ASSERT_TRUE(m_rig.startUpload(local, "copy.bin"));
    ASSERT_TRUE(m_rig.waitForTransfers(2));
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
