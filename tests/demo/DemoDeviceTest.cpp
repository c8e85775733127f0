// The demo device tool as scripts/demo runs it: the password on stdin, the port into the
// registry, "Demo server" before the seven ready-made hosts in the hosts file.
#include "support/HostsTestSupport.h"

#include "framework/Settings.h"
#include "hosts/DefaultHosts.h"
#include "hosts/HostStore.h"
#include "platform/Registry.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "support/TempDevice.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The exit code starts at -1, the same value runTool reports for a crash, so neither can pass for
// success.
struct ToolRun {
    int exitCode = -1;
    QString errors;
};

// Runs the tool to its end with `input` as its entire standard input, and collects the exit code
// and the error text for the failure messages.
ToolRun runTool(const QStringList& arguments, const QByteArray& input)
{
    QProcess tool;
    tool.start(QStringLiteral(TW_DEMO_DEVICE_TOOL), arguments);
    tool.write(input);
    // Marks the end of the input; a tool reading on would otherwise wait for more until the time
    // limit of 60 seconds.
    tool.closeWriteChannel();
    tool.waitForFinished(60000);
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            QString::fromUtf8(tool.readAllStandardError())};
}

// Builds the expected list with the program's own seeding function, so the tests need no copy of
// the ready-made hosts. The demo entry goes in first because the order is compared too.
QList<QStringList> demoHostsWith(const QString& password)
{
    HostList expected;
    expected.push_back(makeProfile({"127.0.0.1", "Demo server", "demo", password, ""}));
    SeedDefaultHosts(expected, Settings::defaultMail());
    return fieldsOf(expected);
}

// GoogleTest creates a new fixture object for each test, so every test has its own temporary
// device, and repeated runs within one test share it.
class DemoDeviceTest : public ::testing::Test {
protected:
    ToolRun prepare(const QString& port, const QByteArray& input)
    {
        return runTool({m_temp.device().root(), port, QStringLiteral("demo")}, input);
    }

    // Opens the registry afresh on each call, so it sees what the latest tool run wrote. A missing
    // key gives nullopt, not a failure.
    std::optional<std::uint32_t> setting(const QString& name) const
    {
        const auto key = platform::RegistryKey::open(m_temp.device(), platform::Hive::CurrentUser,
                                                     loadString(IDS_SETTINGS_KEY), false);
        return key ? key->queryDword(name) : std::nullopt;
    }
    std::optional<std::uint32_t> ftpPort() const { return setting(QStringLiteral("FTPPort")); }

    // Reads the list back through LoadHosts, which also shows that the program's own loader
    // accepts the file the tool wrote.
    QList<QStringList> hosts() const
    {
        HostList list;
        LoadHosts(list, m_temp.device(), kAppFolder);
        return fieldsOf(list);
    }

    QString hostsFile() const { return hostsFilePath(m_temp.device(), kAppFolder); }

    TempDevice m_temp;
};

TEST_F(DemoDeviceTest, PointsThePortAtTheServerAndPutsDemoServerFirst)
{
    // The blank belongs to the password and the line end does not, as the expected list below
    // shows.
    const ToolRun run = prepare(QStringLiteral("2121"), "first secret\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(ftpPort(), 2121u);
    EXPECT_EQ(hosts(), demoHostsWith(QStringLiteral("first secret")));

    QFile file(hostsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString secret = QStringLiteral("first secret");
    // Searches the raw file for the password as UTF-16 text: 12 characters make 24 bytes, without
    // the terminator, which would narrow the match.
    EXPECT_FALSE(bytes.contains(QByteArray(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2)))
        << "the password is stored in the clear";
}

// The demo with TLS: the device asks for encrypted connections; a demo without it again not.
TEST_F(DemoDeviceTest, AsksForTlsOnlyWhenTheDemoServerRequiresIt)
{
    // Calls runTool directly because prepare() has no place for the extra option.
    const ToolRun encrypted = runTool(
        {m_temp.device().root(), QStringLiteral("2121"), QStringLiteral("demo"), QStringLiteral("--tls")}, "secret\n");
    ASSERT_EQ(encrypted.exitCode, 0) << encrypted.errors.toStdString();
    EXPECT_EQ(setting(QStringLiteral("TLSMode")), std::uint32_t{Settings::TlsRequired});
    // Runs on the same device without the option: the tool has to write the setting back, since
    // leaving it alone would keep TlsRequired.
    ASSERT_EQ(prepare(QStringLiteral("2121"), "secret\n").exitCode, 0);
    EXPECT_EQ(setting(QStringLiteral("TLSMode")), std::uint32_t{Settings::TlsNone});
}

// The next run's server has another port and password: both replace the last run's.
TEST_F(DemoDeviceTest, PreparingAgainReplacesPortAndList)
{
    ASSERT_EQ(prepare(QStringLiteral("2121"), "first secret\n").exitCode, 0);
    // Port and password both differ from the first run, so a leftover of either shows. Comparing
    // the whole list also catches a second demo entry added beside the old one.
    const ToolRun again = prepare(QStringLiteral("40123"), "second secret\n");
    ASSERT_EQ(again.exitCode, 0) << again.errors.toStdString();
    EXPECT_EQ(ftpPort(), 40123u);
    EXPECT_EQ(hosts(), demoHostsWith(QStringLiteral("second secret")));
}

TEST_F(DemoDeviceTest, RefusesWhatItCannotUseAndWritesNothing)
{
    const QString device = m_temp.device().root();
    // Each row breaks one thing: port 0, a port one above the 16-bit limit of 65535, trailing
    // letters in the port, an empty third argument, a missing one, no password on the input, and
    // an unknown option.
    const struct {
        QStringList arguments;
        QByteArray input;
    } cases[] = {
        {{device, "0", "demo"}, "secret\n"},
        {{device, "65536", "demo"}, "secret\n"},
        {{device, "21x", "demo"}, "secret\n"},
        {{device, "2121", ""}, "secret\n"},
        {{device, "2121"}, "secret\n"},
        {{device, "2121", "demo"}, ""},
        {{device, "2121", "demo", "--encrypted"}, "secret\n"},
    };
    // The checks do not stop the loop, so one run reports every failing row, and the joined
    // arguments tell which one it was.
    for (const auto& c : cases) {
        const ToolRun run = runTool(c.arguments, c.input);
        EXPECT_NE(run.exitCode, 0) << c.arguments.join(' ').toStdString();
        EXPECT_FALSE(run.errors.isEmpty()) << c.arguments.join(' ').toStdString();
    }
    // Checked once after all rows: they share one device, so a write by any of them that stayed
    // behind would show here.
    EXPECT_FALSE(QFile::exists(hostsFile()));
    EXPECT_EQ(ftpPort(), std::nullopt);
}

} // namespace
