#include "platform/Device.h"
#include "support/TempDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::Device;
using platform::FileSearch;
using platform::FoundFile;

namespace {

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

class DeviceTest : public ::testing::Test {
protected:
    TempDevice temp;
    const Device& device = temp.device();
    QString root = device.root();
};

} // namespace

TEST_F(DeviceTest, ANewDeviceIsCreatedBare)
{
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Windows"});
    EXPECT_TRUE(QDir(root + "/Windows").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(DeviceTest, OpeningAnExistingDeviceKeepsItsContents)
{
    writeFile(root + "/My Documents/a.txt", "x");
    const std::optional<Device> again = Device::open(root);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->root(), root);
    EXPECT_TRUE(QFileInfo::exists(again->hostPath("\\My Documents\\a.txt")));
}

TEST_F(DeviceTest, AFileCannotBeADevice)
{
    writeFile(temp.root() + "/plain", "x");
    EXPECT_FALSE(Device::open(temp.root() + "/plain"));
}

TEST_F(DeviceTest, APathDifferingOnlyInCaseOpensTheExistingFile)
{
    const QString folder = temp.installDataFolder();
    writeFile(folder + "zenda.hos", "hosts");
    const QString mapped = device.hostPath("\\windows\\zendadevelopment\\TIDEWINDER\\Zenda.HOS");
    EXPECT_EQ(mapped, root + "/Windows/ZendaDevelopment/Tidewinder/zenda.hos");
    QFile file(mapped);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("hosts"));
}

TEST_F(DeviceTest, AnExactMatchIsPreferredOverAnotherCase)
{
    writeFile(root + "/abc", "lower");
    writeFile(root + "/ABC", "upper");
    EXPECT_EQ(device.hostPath("\\abc"), root + "/abc");
    EXPECT_EQ(device.hostPath("\\ABC"), root + "/ABC");
}

TEST_F(DeviceTest, MapsRootMissingComponentsAndTrailingBackslash)
{
    const struct {
        const char* devicePath;
        QString host;
    } cases[] = {
        {"\\", root + "/"},
        {"", root},
        {"\\WINDOWS", root + "/Windows"},
        {"\\windows\\", root + "/Windows/"},
        {"\\windows\\New Folder\\Sub\\", root + "/Windows/New Folder/Sub/"},
        {"\\windows\\\\x.txt", root + "/Windows/x.txt"},
        {"\\.\\windows\\.\\x.txt", root + "/Windows/x.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.devicePath);
        EXPECT_EQ(device.hostPath(c.devicePath), c.host);
    }
}

TEST_F(DeviceTest, APathCannotEscapeTheDevice)
{
    writeFile(temp.root() + "/secret", "outside");
    const struct {
        const char* devicePath;
        QString host;
    } cases[] = {
        {"\\..\\secret", root + "/secret"},
        {"..\\..\\..\\secret", root + "/secret"},
        {"\\Windows\\..\\..\\secret", root + "/secret"},
        {"\\Windows\\..\\Windows\\x", root + "/Windows/x"},
        {"/../secret", root + "/secret"},
        {"\\a/../../secret", root + "/secret"},
        {"\\..", root},
        {"\\..\\", root + "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.devicePath);
        EXPECT_EQ(device.hostPath(c.devicePath), c.host);
    }
    EXPECT_FALSE(QFileInfo::exists(device.hostPath("\\..\\secret")));
}

TEST(DeviceLocate, CommandLineThenEnvironmentThenDataHome)
{
    QTemporaryDir home;
    qputenv("TIDEWINDER_DEVICE", "/from/environment");
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    EXPECT_EQ(Device::locate("/from/arguments"), "/from/arguments");
    EXPECT_EQ(Device::locate({}), "/from/environment");
    qunsetenv("TIDEWINDER_DEVICE");
    EXPECT_EQ(Device::locate({}), home.path() + "/Tidewinder/device");
    qputenv("XDG_DATA_HOME", "");
    EXPECT_EQ(Device::locate({}), QDir::homePath() + "/.local/share/Tidewinder/device");
}

namespace {

class FileSearchTest : public DeviceTest {
protected:
    void SetUp() override
    {
        writeFile(root + "/Docs/a.txt", "12345");
        writeFile(root + "/Docs/B.TXT", "");
        writeFile(root + "/Docs/README", "readme");
        QDir().mkpath(root + "/Docs/Sub.dir");
    }

    std::vector<FoundFile> search(const QString& pattern)
    {
        FileSearch finder(device);
        std::vector<FoundFile> found;
        for (auto entry = finder.first(pattern); entry; entry = finder.next())
            found.push_back(*entry);
        finder.close();
        return found;
    }

    QStringList names(const QString& pattern)
    {
        QStringList list;
        for (const FoundFile& entry : search(pattern))
            list.append(entry.name);
        return list;
    }
};

} // namespace

TEST_F(FileSearchTest, ReportsDirectoryFlagAndSizeButNeverDotEntries)
{
    const std::vector<FoundFile> found = search("\\docs\\*.*");
    ASSERT_EQ(found.size(), 4u);
    for (const FoundFile& entry : found) {
        EXPECT_NE(entry.name, ".");
        EXPECT_NE(entry.name, "..");
    }
    EXPECT_EQ(found[0].name, "a.txt");
    EXPECT_FALSE(found[0].isDirectory);
    EXPECT_EQ(found[0].size, 5u);
    EXPECT_EQ(found[3].name, "Sub.dir");
    EXPECT_TRUE(found[3].isDirectory);
}

TEST_F(FileSearchTest, WildcardsMatchTheLastComponentWhateverItsCase)
{
    const struct {
        const char* pattern;
        QStringList names;
    } cases[] = {
        {"\\Docs\\*", {"a.txt", "B.TXT", "README", "Sub.dir"}},
        {"\\Docs\\*.txt", {"a.txt", "B.TXT"}},
        {"\\Docs\\?.TXT", {"a.txt", "B.TXT"}},
        {"\\Docs\\read*.*", {"README"}},
        {"\\Docs\\readme", {"README"}},
        {"\\Docs\\*.dir", {"Sub.dir"}},
        {"\\Docs\\??", {}},
        {"\\*", {"Docs", "Windows"}},
        {"\\Docs\\.", {}},
        {"\\Docs\\..", {}},
        {"\\Docs\\", {}},
        {"\\Missing\\*.*", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(names(c.pattern), c.names);
    }
}
