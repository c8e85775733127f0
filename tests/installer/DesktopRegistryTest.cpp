/*
 * Checks the registry kept as REGEDIT4 text files, of which only the default value of a key is
 * read or set. Lookups go through the user's file first and then the installed files in order,
 * while changes go to the user's file alone. The tests plant raw text or call setDefaultValue(),
 * then compare defaultValue() and the bytes on disk.
 */
#include "DesktopRegistry.h"
#include "Installer.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using gangway::DesktopRegistry;

namespace {

class DesktopRegistryTest : public testing::Test {
protected:
    QString file() const { return m_temp.filePath(QStringLiteral("Gangway/registry.reg")); }
    const QString kKey = gangway::Installer::kAppManagerKey;
    // Must stay declared before m_registry, whose initializer calls file() and so needs the folder
    // to exist already.
    QTemporaryDir m_temp;
    DesktopRegistry m_registry{file()};
};

TEST_F(DesktopRegistryTest, UserFileIsInTheConfigFolder)
{
    QProcessEnvironment environment;
    // With neither variable set there is no place for the file, and the path is empty.
    EXPECT_EQ(DesktopRegistry::userFile(environment), QString());
    environment.insert(QStringLiteral("HOME"), QStringLiteral("/home/u"));
    EXPECT_EQ(DesktopRegistry::userFile(environment), "/home/u/.config/Gangway/registry.reg");
    // XDG_CONFIG_HOME wins over HOME when both are set.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("/cfg"));
    EXPECT_EQ(DesktopRegistry::userFile(environment), "/cfg/Gangway/registry.reg");
}

TEST_F(DesktopRegistryTest, InstalledFilesAreInTheDataFolders)
{
    QProcessEnvironment environment;
    // Without HOME there is no personal data folder, and without XDG_DATA_DIRS the two standard
    // system folders are used.
    EXPECT_EQ(DesktopRegistry::installedFiles(environment),
              QStringList({"/usr/local/share/gangway/registry.reg", "/usr/share/gangway/registry.reg"}));
    environment.insert(QStringLiteral("HOME"), QStringLiteral("/home/u"));
    // Relative and empty entries in the list are dropped, so four entries leave two folders behind
    // the personal one.
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/opt/tw/share:relative::/usr/share"));
    EXPECT_EQ(DesktopRegistry::installedFiles(environment),
              QStringList({"/home/u/.local/share/gangway/registry.reg", "/opt/tw/share/gangway/registry.reg",
                           "/usr/share/gangway/registry.reg"}));
}

TEST_F(DesktopRegistryTest, TheUserFileComesBeforeTheInstalledOnes)
{
    const QString first = m_temp.filePath(QStringLiteral("first.reg"));
    const QString second = m_temp.filePath(QStringLiteral("second.reg"));
    const DesktopRegistry registry(file(), {first, second});
    const QByteArray header = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\" + kKey.toUtf8() + "]\n";
    writeFile(second, header + "@=\"/usr/lib/tidewinder/gangway-appmgr\"\n");
    // The first file has the key but no default value, so the search must go on to the second
    // rather than stop at the key.
    writeFile(first, header + "\"Path\"=\"no default value\"\n");
    EXPECT_EQ(registry.defaultValue(kKey), QByteArray("/usr/lib/tidewinder/gangway-appmgr"));

    writeFile(first, header + "@=\"/usr/local/lib/tidewinder/gangway-appmgr\"\n");
    EXPECT_EQ(registry.defaultValue(kKey), QByteArray("/usr/local/lib/tidewinder/gangway-appmgr"));

    // The setter needs an object that is not const. The original still sees the new value
    // afterwards, because both share the user's file and it is read at each lookup.
    DesktopRegistry user = registry;
    ASSERT_TRUE(user.setDefaultValue(kKey, "/home/u/build/gangway-appmgr"));
    EXPECT_EQ(registry.defaultValue(kKey), QByteArray("/home/u/build/gangway-appmgr"));
    EXPECT_EQ(readFile(first), header + "@=\"/usr/local/lib/tidewinder/gangway-appmgr\"\n")
        << "an installed file is only read";
}

TEST_F(DesktopRegistryTest, ReadsTheDefaultValueOfTheKeyWhateverItsCase)
{
    EXPECT_FALSE(m_registry.defaultValue(kKey)) << "no file";
    // writeFile() gets its folder made beforehand; setDefaultValue() makes its own, as the last
    // test shows.
    QDir().mkpath(m_temp.filePath(QStringLiteral("Gangway")));
    // Covers CRLF line ends, another key before the wanted one, a named value ahead of the
    // default, and escapes: a doubled backslash gives one, and a backslash before a quote gives
    // the quote.
    writeFile(file(), "REGEDIT4\r\n\r\n"
                      "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n@=\"other\"\r\n\r\n"
                      "[hkey_local_machine\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\"
                      "ceappmgr.EXE]\r\n\"Path\"=\"named\"\r\n@=\"C:\\\\Program Files\\\\\\\"CE\\\"\"\r\n");
    EXPECT_EQ(m_registry.defaultValue(kKey), QByteArray("C:\\Program Files\\\"CE\""));
    EXPECT_FALSE(m_registry.defaultValue(QStringLiteral("Software\\Missing")));
}

TEST_F(DesktopRegistryTest, MissingOrUnreadableValueIsNothing)
{
    QDir().mkpath(m_temp.filePath(QStringLiteral("Gangway")));
    const QByteArray header = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\" + kKey.toUtf8() + "]\n";
    // A named value, a number and a text of 260 characters all count as no value; 259 is the
    // longest that is read.
    for (const QByteArray& body : {QByteArray("\"Path\"=\"named only\"\n"), QByteArray("@=dword:00000001\n"),
                                   "@=\"" + QByteArray(260, 'x') + "\"\n"}) {
        writeFile(file(), header + body);
        EXPECT_FALSE(m_registry.defaultValue(kKey)) << body.left(40).toStdString();
    }
    writeFile(file(), header + "@=\"" + QByteArray(259, 'x') + "\"\n");
    EXPECT_EQ(m_registry.defaultValue(kKey), QByteArray(259, 'x'));
}

TEST_F(DesktopRegistryTest, SettingKeepsTheRestOfTheFile)
{
    QDir().mkpath(m_temp.filePath(QStringLiteral("Gangway")));
    writeFile(file(), "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n@=\"other\"\n");
    // This first value needs escaping on disk, so replacing it also shows that an escaped line is
    // found and removed whole.
    ASSERT_TRUE(m_registry.setDefaultValue(kKey, "/opt/a \"b\"\\c"));
    ASSERT_TRUE(m_registry.setDefaultValue(kKey, "/opt/new"));
    EXPECT_EQ(m_registry.defaultValue(kKey), QByteArray("/opt/new"));
    EXPECT_EQ(m_registry.defaultValue(QStringLiteral("Software\\Other")), QByteArray("other"));
    // One default for each of the two keys: the second call replaced the line instead of adding
    // another.
    EXPECT_EQ(readFile(file()).count("@="), 2);

    // The setter has the same limit of 259, and a refused value leaves the earlier one in place.
    EXPECT_FALSE(m_registry.setDefaultValue(kKey, QByteArray(260, 'x')));
    EXPECT_EQ(m_registry.defaultValue(kKey), QByteArray("/opt/new"));
}

TEST_F(DesktopRegistryTest, SettingCreatesTheFile)
{
    ASSERT_TRUE(m_registry.setDefaultValue(kKey, "/usr/bin/gangway-appmgr"));
    EXPECT_TRUE(readFile(file()).startsWith("REGEDIT4\n"));
    EXPECT_EQ(m_registry.defaultValue(kKey), QByteArray("/usr/bin/gangway-appmgr"));
}

} // namespace
