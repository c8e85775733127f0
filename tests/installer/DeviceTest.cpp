/*
 * Checks how device paths, written with backslashes and without regard to case, map onto a folder
 * of the host. hostPath() does the mapping, and the calls that create folders and shortcuts are
 * tested for following the same rules. Each test starts from a temporary folder holding only
 * WINDOWS/Start Menu, spelled unlike most of the paths used.
 */
#include "Device.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using gangway::Device;

namespace {

class DeviceTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir(m_temp.path()).mkpath(QStringLiteral("WINDOWS/Start Menu"))); }
    QString host(const QString& relative) const { return m_temp.filePath(relative); }

    QTemporaryDir m_temp;
    // Takes its root from m_temp, which therefore has to be declared first.
    Device m_device{m_temp.path()};
};

TEST_F(DeviceTest, PathsMatchExistingEntriesWhateverTheirCase)
{
    EXPECT_EQ(m_device.hostPath(QStringLiteral("\\")), m_temp.path());
    // Existing parts take the spelling on disk, the missing last part stays as written, and the
    // closing backslash is dropped.
    EXPECT_EQ(m_device.hostPath(QStringLiteral("\\windows\\start menu\\Programs\\")),
              host(QStringLiteral("WINDOWS/Start Menu/Programs")));
    // Below a missing folder nothing can be matched, so "start menu" keeps its small letters
    // although WINDOWS has such an entry.
    EXPECT_EQ(m_device.hostPath(QStringLiteral("\\Windows\\New\\start menu")),
              host(QStringLiteral("WINDOWS/New/start menu")));
}

TEST_F(DeviceTest, PathsNeverLeaveTheDevice)
{
    EXPECT_FALSE(m_device.hostPath(QStringLiteral("\\Windows\\..\\..\\etc")));
    // A forward slash does not hide the step upwards inside a longer name.
    EXPECT_FALSE(m_device.hostPath(QStringLiteral("\\Windows/../x")));
    EXPECT_FALSE(m_device.hostPath(QStringLiteral("\\.\\x")));
    // A path has to begin with a backslash.
    EXPECT_FALSE(m_device.hostPath(QStringLiteral("Windows")));
    EXPECT_FALSE(m_device.createShortcut(QStringLiteral("\\..\\escape.lnk"), QStringLiteral("\\x")));
    EXPECT_FALSE(QFile::exists(QDir(m_temp.path()).filePath(QStringLiteral("../escape.lnk"))));
}

TEST_F(DeviceTest, ProgramsFolderExistsAndFoldersAreCreatedOnce)
{
    EXPECT_EQ(m_device.programsFolder(), "\\Windows\\Start Menu\\Programs");
    // SetUp made only the Start Menu, so programsFolder() itself must have created this folder.
    EXPECT_TRUE(QFileInfo(host(QStringLiteral("WINDOWS/Start Menu/Programs"))).isDir());

    // Only the last folder is created; a missing parent makes the call fail.
    EXPECT_FALSE(m_device.createDirectory(QStringLiteral("\\Windows\\Missing\\Leaf")));
    EXPECT_TRUE(m_device.createDirectory(QStringLiteral("\\windows\\START MENU\\Programs\\Zenda")));
    // False here means that the folder exists already, under other letter case.
    EXPECT_FALSE(m_device.createDirectory(QStringLiteral("\\Windows\\Start Menu\\Programs\\zenda")));
    EXPECT_EQ(QDir(host(QStringLiteral("WINDOWS/Start Menu/Programs"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Zenda")});
}

TEST_F(DeviceTest, ShortcutIsLengthHashTargetAndIsReplaced)
{
    const QString shortcut = host(QStringLiteral("WINDOWS/T.lnk"));
    ASSERT_TRUE(m_device.createShortcut(QStringLiteral("\\Windows\\T.lnk"),
                                        QStringLiteral("\\Windows\\ZendaDevelopment\\Tidewinder\\Tidewinder.exe")));
    EXPECT_EQ(readFile(shortcut), "51#\\Windows\\ZendaDevelopment\\Tidewinder\\Tidewinder.exe");

    // The same shortcut in other letters; the target is written as 8-bit (UTF-8) text.
    ASSERT_TRUE(m_device.createShortcut(QStringLiteral("\\windows\\t.LNK"), QStringLiteral(u"\\\u00E9.exe")));
    // The number counts characters, not bytes: backslash, one letter and ".exe" make 6, though the
    // text takes 7 bytes in UTF-8.
    EXPECT_EQ(readFile(shortcut), "6#\\\xC3\xA9.exe");
    // The file keeps its first spelling, and no second one appears beside it.
    EXPECT_EQ(QDir(host(QStringLiteral("WINDOWS"))).entryList(QDir::Files), QStringList{"T.lnk"});
}

} // namespace
