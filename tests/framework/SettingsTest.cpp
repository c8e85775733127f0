/*
 * Checks how settings travel between a Settings object and the registry of a temporary device. The
 * fixture creates the key first, since load and save leave the store alone without it; load then
 * fills in missing values with defaults and writes them back, and save stores the object's values.
 * The tests compare what a second Settings object or a direct query finds. One test also counts
 * file replaces, to show that a save reaches the disk in one step.
 */
#include "framework/Settings.h"
#include "platform/Registry.h"
#include "resources/StringTable.h"
#include "support/TempDevice.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

class SettingsStore : public ::testing::Test {
protected:
    SettingsStore() { Settings::createKey(device.device()); }

    platform::RegistryKey key() const
    {
        return *platform::RegistryKey::open(device.device(), platform::Hive::CurrentUser, loadString(201), false);
    }

    TempDevice device;
};

TEST_F(SettingsStore, FirstStartWritesAllDefaults)
{
    Settings settings;
    settings.load(device.device());

    const platform::RegistryKey stored = key();
    const std::pair<const char*, std::uint32_t> dwords[] = {
        {"Splash", 1},        {"Soft", 1},
        {"ToolBar", 1},       {"Left", 0},
        {"MenuBar", 1},       {"ConfirmDelete", 1},
        {"CheckAlive", 1},    {"OmitDrivel", 1},
        {"FTPPort", 21},      {"PassiveMode", 0},
        {"TLSMode", 0},       {"Timeout", 20},
        {"UseExtensions", 0}, {"ResumeDownloads", 0},
    };
    for (const auto& [name, value] : dwords) {
        platform::ValueType type{};
        // Neither start value is an expected one, so a query that succeeds without filling them in
        // is caught.
        std::uint32_t data = 0xDEADBEEF;
        std::uint32_t size = 0;
        ASSERT_TRUE(stored.query(QString::fromLatin1(name), &data, 4, &size, &type)) << name;
        EXPECT_EQ(type, platform::ValueType::Dword) << name;
        EXPECT_EQ(size, 4u) << name;
        EXPECT_EQ(data, value) << name;
    }
    EXPECT_EQ(stored.queryString(QStringLiteral("Mail")), QStringLiteral("user@example.com"));
    EXPECT_EQ(stored.queryString(QStringLiteral("Dial")), QString());
    EXPECT_EQ(Settings::defaultMail().size(), 16);
    EXPECT_EQ(settings.FTPPort, 21);
    EXPECT_EQ(settings.Left, 0u);
}

TEST_F(SettingsStore, UnreadableValuesAreTakenInPartOrReplaced)
{
    platform::RegistryKey stored = key();
    // The store holds 65557, whose low 16 bits are 21. The 2121 set on the object below shows that
    // load overwrites a port it already has.
    stored.setDword(QStringLiteral("FTPPort"), 65536 + 21);
    stored.setString(QStringLiteral("Mail"), QString(200, QLatin1Char('m')));
    stored.setDword(QStringLiteral("Left"), 1);
    stored.setString(QStringLiteral("Dial"), QStringLiteral("Office"));
    stored.setDword(QStringLiteral("TLSMode"), 7);

    Settings settings;
    settings.FTPPort = 2121;
    settings.load(device.device());

    EXPECT_EQ(settings.FTPPort, 21); // only the low 16 bits count
    EXPECT_EQ(settings.Mail, Settings::defaultMail());
    EXPECT_EQ(settings.Left, 1u);
    EXPECT_EQ(settings.Dial, QStringLiteral("Office"));
    EXPECT_EQ(settings.TLSMode, 7u); // kept as stored, like the flags
    EXPECT_EQ(key().queryDword(QStringLiteral("TLSMode")), 7u);
    // The 402-byte address is overwritten with the default; the readable port stays as stored.
    EXPECT_EQ(key().queryString(QStringLiteral("Mail")), Settings::defaultMail());
    EXPECT_EQ(key().queryDword(QStringLiteral("FTPPort")), 65536u + 21);
}

TEST_F(SettingsStore, SaveStoresOnlyTextsThatCanBeReadBack)
{
    Settings settings;
    settings.Mail = QString(200, QLatin1Char('a'));
    // A surrogate pair across the cut is dropped whole.
    settings.Dial = QString(128, QLatin1Char('d')) + QString::fromUtf8("\U0001F600") + QStringLiteral("x");
    // The default is 1, so reading 0 back proves that the value was stored.
    settings.Soft = 0;
    settings.save(device.device());

    Settings reloaded;
    reloaded.load(device.device());
    EXPECT_EQ(reloaded.Mail, QString(Settings::MaxTextLength, QLatin1Char('a')));
    // 128 letters and the first half of the pair make 129 units, where the cut falls. Keeping that
    // half would leave a lone surrogate.
    EXPECT_EQ(reloaded.Dial, QString(128, QLatin1Char('d')));
    EXPECT_EQ(reloaded.Soft, 0u);
}

// How many files are moved into place in `folder` while `run` runs (each a replace).
int replacesIn(const QString& folder, const std::function<void()>& run)
{
    // Non-blocking, so that the read below fails once the queue is empty and ends the loop instead
    // of waiting for more events.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    EXPECT_GE(inotify_add_watch(watch, QFile::encodeName(folder).constData(), IN_MOVED_TO), 0);
    run();
    int replaces = 0;
    // The events are read in place as structures, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            replaces += (event->mask & IN_MOVED_TO) != 0;
            // Events have no fixed size: a name of len bytes, padding included, follows each
            // header.
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    return replaces;
}

TEST_F(SettingsStore, SaveWritesAllInOneReplace)
{
    Settings settings;
    // Loading comes first because it writes the defaults, and those writes must be over before the
    // counting starts.
    settings.load(device.device());
    settings.FTPPort = 2121;
    settings.Mail = QStringLiteral("other@example.org");
    settings.TLSMode = Settings::TlsRequired;
    settings.UseExtensions = 1;
    settings.ResumeDownloads = 1;
    EXPECT_EQ(replacesIn(device.devicePath("\\Windows\\Registry"), [&] { settings.save(device.device()); }), 1);
    Settings reloaded;
    reloaded.load(device.device());
    EXPECT_EQ(reloaded.FTPPort, 2121);
    EXPECT_EQ(reloaded.Mail, QStringLiteral("other@example.org"));
    EXPECT_EQ(reloaded.TLSMode, Settings::TlsRequired);
    EXPECT_EQ(reloaded.UseExtensions, 1u);
    EXPECT_EQ(reloaded.ResumeDownloads, 1u);
}

TEST(SettingsWithoutKey, LoadAndSaveLeaveTheStoreAlone)
{
    TempDevice device;
    Settings settings;
    // Not the default, so a load that filled in defaults would be noticed.
    settings.Splash = 0;
    settings.load(device.device());
    settings.save(device.device());

    EXPECT_EQ(settings.Splash, 0u);
    EXPECT_FALSE(platform::RegistryKey::open(device.device(), platform::Hive::CurrentUser, loadString(201), false));
}

} // namespace
