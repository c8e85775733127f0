/*
 * Installs a small fake program from a build folder onto a temporary device folder and checks the
 * copy, its permissions and the refusals. ini() writes the package description, installPackage()
 * reads it, and an empty string returned means success while other text means failure.
 */
#include "PackageInstaller.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using gangway::Device;
using gangway::installPackage;

namespace {

class PackageInstallerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(m_temp.path()).mkpath(QStringLiteral("device/windows")));
        ASSERT_TRUE(QDir(m_temp.path()).mkpath(QStringLiteral("build/client")));
        // The literal is split because E is a hex digit and would otherwise be read as part of the
        // \x7F escape.
        writeFile(path("build/client/tidewinder"), "\x7F"
                                                   "ELF program");
        QFile::setPermissions(path("build/client/tidewinder"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                                   | QFile::ReadGroup | QFile::ExeGroup);
    }
    QString path(const char* relative) const { return m_temp.filePath(QString::fromUtf8(relative)); }
    // Rewrites the same file on each call. It lies in build, so the relative source
    // client/tidewinder refers to build/client/tidewinder.
    QString ini(const QByteArray& package)
    {
        writeFile(path("build/gangway.ini"), "[Zenda]\nAppNameLong=x\n[Package]\n" + package);
        return path("build/gangway.ini");
    }

    QTemporaryDir m_temp;
    // Must be declared after m_temp, whose path its initializer uses.
    Device m_device{m_temp.filePath(QStringLiteral("device"))};
};

TEST_F(PackageInstallerTest, CopiesTheProgramKeepingItsPermissions)
{
    const QString iniPath = ini("Source=client/tidewinder\n"
                                "Target=\\Windows\\ZendaDevelopment\\Tidewinder\\Tidewinder.exe\n");
    ASSERT_EQ(installPackage(iniPath, m_device), QString());
    // Again over the first installation.
    ASSERT_EQ(installPackage(iniPath, m_device), QString());

    // The target says \Windows but the folder on disk is windows: the existing folder is matched
    // regardless of case, and the missing ones below it are created as spelled.
    const QString installed = path("device/windows/ZendaDevelopment/Tidewinder/Tidewinder.exe");
    EXPECT_EQ(readFile(installed), "\x7F"
                                   "ELF program");
    EXPECT_EQ(QFile::permissions(installed), QFile::permissions(path("build/client/tidewinder")));
    // After two runs the program is the only file, so no temporary or backup copy stays behind.
    EXPECT_EQ(QDir(path("device/windows/ZendaDevelopment/Tidewinder")).entryList(QDir::Files),
              QStringList{QStringLiteral("Tidewinder.exe")});
}

TEST_F(PackageInstallerTest, RefusesWhatCannotBeInstalled)
{
    const QByteArray target = "Target=\\Windows\\Z\\T.exe\n";
    // In turn: no source, a source that does not exist, a target that climbs out of the device,
    // and a target without the leading backslash.
    const QList<QByteArray> packages{
        "Target=\\Windows\\Z\\T.exe\n",
        "Source=client/missing\n" + target,
        "Source=" + path("build/client/tidewinder").toUtf8() + "\nTarget=\\Windows\\..\\..\\T.exe\n",
        "Source=client/tidewinder\nTarget=Windows\\T.exe\n",
    };
    for (const QByteArray& package : packages)
        EXPECT_NE(installPackage(ini(package), m_device), QString()) << package.toStdString();
    EXPECT_NE(installPackage(path("build/none.ini"), m_device), QString());
    EXPECT_NE(installPackage(ini("Source=client/tidewinder\n" + target), Device(path("no-device"))), QString());
    // A refused package must not leave even an empty Z folder behind.
    EXPECT_EQ(QDir(path("device/windows")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    // From device/windows the two .. steps lead to the temporary root, where the climbing target
    // would have landed.
    EXPECT_FALSE(QFile::exists(path("T.exe")));
}

} // namespace
