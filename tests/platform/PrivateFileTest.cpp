/*
 * Checks that writePrivateFile leaves either the complete new file with mode 0600 or, when it
 * fails, what was there before. The helpers read mode and content back from disk, and listings
 * that include hidden names show that no working file stays beside the target.
 */
#include "platform/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

mode_t modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened looks like an empty one, so the tests compare with content that
    // is not empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A new file and one that others could read before: both are the owner's alone afterwards,
// whatever the umask, with nothing left beside them.
TEST(PrivateFile, IsTheOwnersAloneWholeAndWithNothingBeside)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath("secrets");
    // With a umask of 0 no permission bit is taken away, so the 0600 below has to come from the
    // function itself. The old mask is restored before the ASSERT, because it holds for the whole
    // process.
    const mode_t previous = ::umask(0);
    const bool created = platform::writePrivateFile(path, "first");
    ::umask(previous);
    ASSERT_TRUE(created);
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(contentsOf(path), "first");

    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    ASSERT_TRUE(platform::writePrivateFile(path, "second"));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(contentsOf(path), "second");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"secrets"});
}

TEST(PrivateFile, AFailedWriteLeavesTheOldFileAndNothingBeside)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath("taken");
    ASSERT_TRUE(QDir().mkpath(path)); // a folder where the file would go
    EXPECT_FALSE(platform::writePrivateFile(path, "bytes"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"taken"});
    // A missing parent folder is a failure; it is not created on the way.
    EXPECT_FALSE(platform::writePrivateFile(folder.filePath("missing/file"), "bytes"));
}

} // namespace
