/*
 * Checks how trusted SSH host keys are stored, written to the device's data folder and read back.
 * A KnownHosts takes entries through trust(), save() turns them into text lines, and the static
 * load() builds a new object from that file, reporting trouble through an optional notice. The
 * fixture ties these calls to one temporary device and one folder, so a test can also read or
 * plant the raw file. The plain TEST cases cover what trust() refuses and how large the full set
 * may grow.
 */
#include "FileBytes.h"
#include "support/HostsTestSupport.h"

#include "hosts/HostStore.h"
#include "hosts/KnownHosts.h"
#include "hosts/OwnFiles.h"
#include "support/TempDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

platform::SshHostKey key(char byte, const QByteArray& type = "ssh-ed25519")
{
    // Repeating one byte makes keys easy to tell apart. 51 is a multiple of three, so the Base64
    // text is 68 characters with no padding.
    return {type, QByteArray(51, byte)};
}

class KnownHostsTest : public ::testing::Test {
protected:
    QString file() const { return knownHostsFilePath(m_device.device(), kAppFolder); }
    KnownHosts load(QString* notice = nullptr) const { return KnownHosts::load(m_device.device(), kAppFolder, notice); }

    TempDevice m_device;
};

// OpenSSH's known_hosts lines: the host alone on port 22, "[host]:port" on another; the file
// is its owner's alone.
TEST_F(KnownHostsTest, KeysSurviveSaveAndLoadAsOpenSshWritesThem)
{
    m_device.installDataFolder();
    KnownHosts known;
    ASSERT_TRUE(known.trust(QStringLiteral("files.example.org"), 22, key('\x01')));
    ASSERT_TRUE(known.trust(QStringLiteral("::1"), 2222, key('\x02', "ecdsa-sha2-nistp256")));
    ASSERT_TRUE(known.save(m_device.device(), kAppFolder));

    EXPECT_EQ(readFile(file()), "files.example.org ssh-ed25519 " + QByteArray(51, '\x01').toBase64() + "\n[::1]:2222 "
                                    + "ecdsa-sha2-nistp256 " + QByteArray(51, '\x02').toBase64() + '\n');
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(file()).constData(), &info), 0);
    // The mask takes in the setuid, setgid and sticky bits too, so the mode must be exactly read
    // and write for the owner.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    QString notice;
    const KnownHosts loaded = load(&notice);
    // Host names match whatever their case, though the entry was stored in lower case.
    EXPECT_EQ(loaded.find(QStringLiteral("FILES.example.org"), 22), key('\x01'));
    EXPECT_EQ(loaded.find(QStringLiteral("::1"), 2222), key('\x02', "ecdsa-sha2-nistp256"));
    // The port is part of an entry's identity: trust given on port 22 says nothing about port
    // 2222.
    EXPECT_EQ(loaded.find(QStringLiteral("files.example.org"), 2222), std::nullopt);
    EXPECT_TRUE(notice.isEmpty());
}

TEST_F(KnownHostsTest, ADamagedFileIsKeptBesideAndTrustsNothing)
{
    m_device.installDataFolder();
    const QByteArray good = "files.example.org ssh-ed25519 " + QByteArray(51, 'k').toBase64() + '\n';
    // In turn: a line without its key field, port 22 in the bracket form that is kept for other
    // ports, a key that is not Base64, and a second line for a host and port already listed.
    for (const QByteArray& damage :
         {QByteArray("files.example.org ssh-ed25519\n"), QByteArray("[files.example.org]:22 ssh-ed25519 AAAA\n"),
          QByteArray("files.example.org ssh-ed25519 not*base64\n"), good}) {
        SCOPED_TRACE(damage.constData());
        QDir(m_device.installDataFolder()).removeRecursively();
        m_device.installDataFolder();
        // The valid line comes first, so finding no key below shows that one bad line discards the
        // whole file, including entries read before it.
        writeFile(file(), good + damage);
        QString notice;
        EXPECT_EQ(load(&notice).find(QStringLiteral("files.example.org"), 22), std::nullopt);
        EXPECT_TRUE(notice.startsWith(QStringLiteral("The file of known host keys is damaged")))
            << notice.toStdString();
        // The damaged file must be gone from its usual path after the load, which leaves that name
        // free for a later save.
        EXPECT_FALSE(QFile::exists(file()));
    }
}

TEST_F(KnownHostsTest, CommentsAndEmptyLinesArePassedOver)
{
    m_device.installDataFolder();
    writeFile(file(), "# trusted by hand\n\n[h]:2022 ssh-rsa " + QByteArray(300, 'r').toBase64() + '\n');
    EXPECT_EQ(load().find(QStringLiteral("h"), 2022), (platform::SshHostKey{"ssh-rsa", QByteArray(300, 'r')}));
}

TEST(KnownHosts, WhatCannotBeStoredIsRefused)
{
    // The file holds one entry per line with fields parted by spaces, so these characters would
    // change its meaning: the line feed case would read back as a second entry for another host.
    const struct {
        const char* what;
        QString host;
        platform::SshHostKey key;
    } cases[] = {
        {"empty host", QString(), key('x')},
        {"space in the host", QStringLiteral("files example.org"), key('x')},
        {"line feed in the host", QStringLiteral("h\nevil ssh-ed25519 AAAA"), key('x')},
        {"comma in the host", QStringLiteral("a,b"), key('x')},
        {"bracket in the host", QStringLiteral("[a]"), key('x')},
        {"space in the key type", QStringLiteral("h"), key('x', "ssh ed25519")},
        {"empty key", QStringLiteral("h"), {"ssh-ed25519", {}}},
        {"key too large", QStringLiteral("h"), {"ssh-rsa", QByteArray(kMaxHostKeySize + 1, 'x')}},
    };
    for (const auto& c : cases) {
        KnownHosts known;
        EXPECT_FALSE(known.trust(c.host, 22, c.key)) << c.what;
        // A refused entry must leave nothing behind in memory either.
        EXPECT_EQ(known.find(c.host, 22), std::nullopt) << c.what;
    }
}

TEST(KnownHosts, TheLargestSetFitsTheFileBound)
{
    const QString wide(kHostFieldLimit, QChar(0x65E5)); // three UTF-8 bytes each
    KnownHosts known;
    // Only the port differs between entries, which is enough to make each one separate.
    for (int i = 0; i < kMaxKnownHosts; ++i)
        ASSERT_TRUE(
            known.trust(wide, static_cast<std::uint16_t>(1000 + i), {"ssh-rsa", QByteArray(kMaxHostKeySize, 'k')}));
    // The key is small and the port unused, so only the number of entries can be the cause of this
    // refusal.
    EXPECT_FALSE(known.trust(wide, 1, key('x')));
    TempDevice device;
    device.installDataFolder();
    ASSERT_TRUE(known.save(device.device(), kAppFolder));
    EXPECT_LE(QFileInfo(knownHostsFilePath(device.device(), kAppFolder)).size(), kKnownHostsFileLimit);
    // Port 1999 is the entry with i = 999, so this lookup needs kMaxKnownHosts to be at least
    // 1000.
    EXPECT_EQ(KnownHosts::load(device.device(), kAppFolder).find(wide, 1999)->blob.size(), kMaxHostKeySize);
}

TEST_F(KnownHostsTest, TheFileIsOneOfTheProgramsOwn)
{
    m_device.installDataFolder();
    // The name is appended directly, so kAppFolder must already end with a separator.
    EXPECT_TRUE(IsOwnDataFile(m_device.device(), kAppFolder,
                              m_device.device().nativePath(kAppFolder + QStringLiteral("ZENDA.SSH"))));
}

} // namespace
