/*
 * Exercises Device, which keeps a device's file tree in one host folder and maps backslash paths
 * into it, and the classes that search, read and fill that tree. Plain paths go through hostPath
 * as QString; where the exact bytes of a name matter, nativePath gives a filesystem path for
 * IncomingFile and DeviceFile. A download passes from create or resumable through write to
 * replaceTarget, and a search runs from first through next. The fixtures share a fresh TempDevice
 * and add the files and helpers their tests need.
 */
#include "platform/Device.h"
#include "platform/AnsiCodePage.h"
#include "platform/DeviceFile.h"
#include "support/TempDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

using platform::Device;
using platform::DeviceFile;
using platform::FileSearch;
using platform::FoundFile;
using platform::IncomingFile;

namespace {

void writeFile(const QString& path, const QByteArray& content)
{
    // Missing parent folders are made first, because QFile::open does not create them. The ASSERT
    // below leaves only this helper, so after a failed open the calling test runs on.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

class DeviceTest : public ::testing::Test {
protected:
    // Members are initialised in the order written, so this one must stay first: "device" is bound
    // from it and "root" is read through "device". Each test gets a new fixture, so no test sees
    // another's files.
    TempDevice temp;
    const Device& device = temp.device();
    QString root = device.root();
};

} // namespace

TEST_F(DeviceTest, ANewDeviceIsCreatedBare)
{
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Windows"});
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
    // Every component takes the spelling already on disk, not the one asked for: "windows" becomes
    // Windows and "Zenda.HOS" becomes zenda.hos.
    EXPECT_EQ(mapped, root + "/Windows/ZendaDevelopment/Tidewinder/zenda.hos");
    QFile file(mapped);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("hosts"));
}

TEST_F(DeviceTest, AnExactMatchIsPreferredOverAnotherCase)
{
    // Both names can stand side by side only on a case-sensitive file system; elsewhere the second
    // write would overwrite the first.
    writeFile(root + "/abc", "lower");
    writeFile(root + "/ABC", "upper");
    EXPECT_EQ(device.hostPath("\\abc"), root + "/abc");
    EXPECT_EQ(device.hostPath("\\ABC"), root + "/ABC");
}

TEST_F(DeviceTest, MapsRootMissingComponentsAndTrailingBackslash)
{
    // Existing components take their stored case, missing ones keep the spelling given, and empty
    // or "." components fall away. A trailing backslash survives as a slash, which is why the
    // first row ends in one and the empty path does not.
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
    // A ".." at the root stays at the root, and a forward slash separates as a backslash does. In
    // the row with "a", the first ".." cancels that folder, the second has nothing left to cancel,
    // and "secret" lands directly under the root.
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
    // The file written above does exist one level up, so a mapping that let ".." through would
    // find it.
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
    // Set but empty counts as not set: the fallback below the home folder is used, not a path that
    // begins at "/Tidewinder".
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

    // Runs one whole search: next is called until it returns nothing, so a pattern without a match
    // gives an empty list. The order found is kept, because the tests compare it.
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
    // The fixed indexes rely on an order that ignores case; sorted by bytes, B.TXT would come
    // before a.txt.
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

namespace {

// Every entry below `folder` on this machine, as stored bytes relative to it.
std::set<std::string> storedEntries(const std::filesystem::path& folder)
{
    std::set<std::string> entries;
    // Folders are listed along with files, so a file in Sub yields both "Sub" and "Sub/name". The
    // set makes comparisons independent of the order in which the directory is read.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        entries.insert(std::filesystem::relative(entry.path(), folder).native());
    return entries;
}

void writeStored(const std::filesystem::path& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

std::string readStored(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

QByteArray readAll(std::unique_ptr<DeviceFile> file)
{
    // A file that could not be opened turns into a text no expected content equals, so the test
    // reports a mismatch instead of using a null pointer.
    return file ? file->readAll() : QByteArray("(not opened)");
}

class StoredNames : public DeviceTest {
protected:
    void SetUp() override { QDir().mkpath(root + "/Sub"); }

    std::filesystem::path sub() const { return std::filesystem::path(root.toStdString()) / "Sub"; }
};

} // namespace

// A name from a server keeps its bytes on this machine, and lands in the folder it was meant
// for as one file, however its bytes look: the names travel as the code page's text.
TEST_F(StoredNames, ADownloadedNameKeepsItsBytesInItsFolder)
{
    // Several rows are not valid UTF-8, so a lossy conversion to text and back would change the
    // name. In the last three, the backslashes are ordinary characters of a host file name and
    // must not create folders or climb out of Sub.
    const struct {
        const char* bytes;
        bool reachableByPath; // a backslash in a name reads as a separator in a device path
    } cases[] = {
        {"plain.txt", true},        {"caf\xc3\xa9.txt", true}, // UTF-8
        {"caf\xe9-x.txt", true},                               // Latin-1
        {"\xc3\x28.txt", true},                                // a lead byte without its continuation
        {"\xed\xa0\x80.txt", true},                            // an encoded surrogate
        {"\xc0\xaf", true},                                    // an overlong slash
        {"\xff\xfe\x80", true},     {"\\Sub\\caf\xe9-x.txt", false}, {"a\\b.txt", false}, {"..\\..\\up.txt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string stored = c.bytes;
        // The name is passed to nativePath apart from the folder, which is what keeps a backslash
        // in it from being split like one in a path.
        const QString name = platform::ansiToWide(c.bytes);
        // The folder as the local pane names it, in another case than the stored one.
        const std::optional<std::filesystem::path> target = device.nativePath("\\sub\\", name);
        ASSERT_TRUE(target);
        EXPECT_EQ(*target, sub() / stored);

        std::unique_ptr<IncomingFile> incoming = IncomingFile::create(*target);
        ASSERT_TRUE(incoming);
        EXPECT_EQ(incoming->name(), name);
        EXPECT_EQ(incoming->write("12345"), 5);
        ASSERT_TRUE(incoming->replaceTarget());
        incoming.reset();
        // The extra parentheses keep the commas of the braced list from being read as separate
        // macro arguments.
        EXPECT_EQ(storedEntries(root.toStdString()), (std::set<std::string>{"Sub", "Sub/" + stored, "Windows"}));
        EXPECT_EQ(readStored(sub() / stored), "12345");

        // The file search shows it under the same name, and finds it by that name.
        FileSearch search(device);
        const std::optional<FoundFile> listed = search.first("\\Sub\\*.*");
        ASSERT_TRUE(listed);
        EXPECT_EQ(listed->name, name);
        EXPECT_EQ(listed->size, 5u);
        EXPECT_FALSE(search.next());
        if (c.reachableByPath) {
            const QString path = "\\SUB\\" + name;
            ASSERT_TRUE(search.first(path));
            EXPECT_EQ(readAll(DeviceFile::openForReading(device.nativePath(path))), "12345");
            ASSERT_TRUE(device.renameFile(path, "\\Sub\\renamed " + name));
            EXPECT_EQ(readStored(sub() / ("renamed " + stored)), "12345");
            EXPECT_TRUE(device.removeFile("\\Sub\\renamed " + name));
        } else {
            // A device path would split this name at its backslashes, so the file is removed
            // through its host path, leaving the folder empty for the next row.
            std::filesystem::remove(sub() / stored);
        }
        EXPECT_EQ(storedEntries(sub()), std::set<std::string>{});
    }
}

TEST_F(StoredNames, ANameThatCannotBeOneEntryHasNoPath)
{
    for (const QString& name :
         {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("../up"),
          QString(QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"))}) {
        EXPECT_FALSE(device.nativePath("\\Sub\\", name)) << name.toStdString();
    }
    // Inside a device path a NUL cannot cut a name short either.
    EXPECT_EQ(device.nativePath(QStringLiteral("\\Sub\\..") + QChar(u'\0') + QStringLiteral("x")), sub() / "..?x");
}

TEST_F(StoredNames, AnIncompleteDownloadLeavesTheOlderFileAsItWas)
{
    writeStored(sub() / "caf\xe9.txt", "older");
    const std::filesystem::path target = *device.nativePath("\\Sub\\", platform::ansiToWide("caf\xe9.txt"));
    {
        std::unique_ptr<IncomingFile> incoming = IncomingFile::create(target);
        ASSERT_TRUE(incoming);
        incoming->write("partial");
        EXPECT_EQ(storedEntries(sub()).size(), 2u); // the target and its sibling
    }
    // Leaving the scope without replaceTarget destroys the IncomingFile, and its sibling file goes
    // with it.
    EXPECT_EQ(storedEntries(sub()), std::set<std::string>{"caf\xe9.txt"});
    EXPECT_EQ(readStored(target), "older");

    // A folder that has gone away takes nothing, and nothing is made for it.
    EXPECT_FALSE(IncomingFile::create(sub() / "Gone" / "x.txt"));
    EXPECT_EQ(storedEntries(sub()), std::set<std::string>{"caf\xe9.txt"});
}

// A download that may resume keeps what arrived in its partial file, appends to it the next
// time, and leaves the older file as it was until it replaces it.
TEST_F(StoredNames, APartialFileKeepsWhatArrivedUntilItReplacesTheTarget)
{
    writeStored(sub() / "big.bin", "older");
    const std::filesystem::path target = sub() / "big.bin";
    // The name is made of a dot, the target's name, a dot, the tag and ".part", so the same target
    // and tag lead back to the same partial file.
    const std::string part = ".big.bin.0123abcd.part";
    {
        std::unique_ptr<IncomingFile> incoming = IncomingFile::resumable(target, "0123abcd");
        ASSERT_TRUE(incoming);
        EXPECT_TRUE(incoming->keepsPart());
        EXPECT_EQ(incoming->name(), QStringLiteral("big.bin"));
        EXPECT_EQ(incoming->write("first "), 6);
        EXPECT_EQ(incoming->partSize(), 6u);
        EXPECT_TRUE(incoming->partWritten());
        // While one download holds the part, another one cannot have it.
        EXPECT_FALSE(IncomingFile::resumable(target, "0123abcd"));
    }
    EXPECT_EQ(storedEntries(sub()), (std::set<std::string>{"big.bin", part}));
    EXPECT_EQ(readStored(target), "older");
    {
        // The earlier object has to be gone by now, since a part that is held is refused. A size
        // of 6 shows that the bytes of "first " were found; the next write goes behind them and
        // makes 12.
        std::unique_ptr<IncomingFile> incoming = IncomingFile::resumable(target, "0123abcd");
        ASSERT_TRUE(incoming);
        EXPECT_EQ(incoming->partSize(), 6u);
        incoming->write("second");
        ASSERT_TRUE(incoming->replaceTarget());
    }
    EXPECT_EQ(storedEntries(sub()), std::set<std::string>{"big.bin"});
    EXPECT_EQ(readStored(target), "first second");
}

TEST_F(StoredNames, APartialFileStartsAgainOrGoesWhenItIsOfNoUse)
{
    const std::filesystem::path target = sub() / "big.bin";
    {
        std::unique_ptr<IncomingFile> incoming = IncomingFile::resumable(target, "tag");
        incoming->write("stale bytes");
        // The 11 bytes written so far are thrown away, but the part stays open for writing, so
        // only "new" is in it after the scope ends.
        ASSERT_TRUE(incoming->restart());
        EXPECT_EQ(incoming->partSize(), 0u);
        incoming->write("new");
    }
    EXPECT_EQ(readStored(sub() / ".big.bin.tag.part"), "new");
    // Dropped, or empty: nothing is kept.
    IncomingFile::resumable(target, "tag")->dropPart();
    // The temporary object dies at the end of this statement with nothing written, and an empty
    // part is not kept.
    ASSERT_TRUE(IncomingFile::resumable(target, "other"));
    EXPECT_EQ(storedEntries(sub()), std::set<std::string>{});
    // A link planted where the part would be is not followed.
    std::filesystem::create_symlink(sub() / "elsewhere", sub() / ".big.bin.tag.part");
    // The link's target does not exist, so an open that followed the link could create it; the
    // next check shows that this did not happen.
    EXPECT_FALSE(IncomingFile::resumable(target, "tag"));
    EXPECT_FALSE(std::filesystem::exists(sub() / "elsewhere"));
}

// A download gets the mode every program gives a new file, not one kept from the user.
TEST_F(StoredNames, ADownloadGetsTheUsualModeOfANewFile)
{
    for (const mode_t mask : {022, 077, 002}) {
        SCOPED_TRACE(mask);
        // The umask belongs to the whole process, so it is put back right after create, before an
        // ASSERT can leave the test. The mode follows the mask in force at creation: 022 gives
        // 0644, 077 gives 0600 and 002 gives 0664.
        const mode_t previous = ::umask(mask);
        std::unique_ptr<IncomingFile> incoming = IncomingFile::create(sub() / "new.txt");
        ::umask(previous);
        ASSERT_TRUE(incoming);
        ASSERT_TRUE(incoming->replaceTarget());
        struct stat info {};
        ASSERT_EQ(::stat((sub() / "new.txt").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask);
    }
}

// An entry is the one a device path reaches whatever the case of its name, also before it
// exists, and only in that folder.
TEST_F(StoredNames, AnEntryIsTheOneADevicePathReachesWhateverItsCase)
{
    writeStored(sub() / "Data.txt", "x");
    const std::filesystem::path existing = *device.nativePath("\\Sub\\", "data.TXT");
    EXPECT_TRUE(device.sameEntry(existing, "\\sub\\DATA.txt"));
    // No file of this name is ever written, so sameEntry has to decide from the folder and the
    // name alone, again ignoring case.
    const std::filesystem::path planned = *device.nativePath("\\Sub\\", "NEW.txt");
    EXPECT_TRUE(device.sameEntry(planned, "\\SUB\\new.txt"));
    EXPECT_FALSE(device.sameEntry(planned, "\\Sub\\new.txt2"));
    EXPECT_FALSE(device.sameEntry(planned, "\\new.txt"));
    EXPECT_FALSE(device.sameEntry(*device.nativePath("\\", "new.txt"), "\\Sub\\new.txt"));
}

TEST_F(StoredNames, RenameAndRemoveTouchOnlyTheNamedFile)
{
    writeStored(sub() / "a\xe9", "a");
    writeStored(sub() / "b\xe9", "b");
    const QString a = "\\Sub\\" + platform::ansiToWide("a\xe9");
    const QString b = "\\Sub\\" + platform::ansiToWide("b\xe9");
    EXPECT_FALSE(device.renameFile(a, b)); // an existing file is not replaced
    EXPECT_FALSE(device.renameFile("\\Sub\\missing", "\\Sub\\other"));
    EXPECT_FALSE(device.removeFile("\\Sub")); // a folder is not a file
    EXPECT_FALSE(device.removeFile("\\Sub\\missing"));
    EXPECT_EQ(readStored(sub() / "a\xe9"), "a");
    EXPECT_EQ(readStored(sub() / "b\xe9"), "b");
    // On Linux a plain read-only open of a folder succeeds, so getting no file here takes more
    // than relying on that call to fail.
    EXPECT_FALSE(DeviceFile::openForReading(sub()));
}
