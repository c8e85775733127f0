/*
 * Checks how DataProtection seals text for the current user and opens it again. The key lives in
 * Tidewinder/protection.key below XDG_CONFIG_HOME, and forCurrentUser either works with that file
 * or reports a problem with it. Text sealed through one instance opens through a later one as long
 * as the key file is unchanged and passes the mode and owner checks.
 */
#include "platform/DataProtection.h"
#include "support/TempDevice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using platform::DataProtection;

namespace {

mode_t modeOf(const QString& path)
{
    struct stat info {};
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits. A failed
    // stat gives 0, which equals none of the modes expected here.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(DataProtectionTest, KeyIsPrivateAndKeptForTheUser)
{
    TempDevice device;
    const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Tidewinder";
    const auto first = DataProtection::forCurrentUser();
    ASSERT_TRUE(first);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(folder + "/protection.key"), 0600u);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"protection.key"});

    // The characters differ in UTF-8 length, so the length check below has to count bytes:
    // 1+2+1+1+1+4 = 10 bytes, against 7 UTF-16 units.
    const QString secret = QString::fromUtf16(u"p\u00e4ss \U0001F600");
    const QString sealed = first->protect(secret);
    EXPECT_TRUE(DataProtection::looksProtected(sealed));
    EXPECT_FALSE(sealed.contains("p\u00e4ss"));
    EXPECT_NE(first->protect(secret), sealed); // a fresh nonce every time
    EXPECT_EQ(sealed.size(), DataProtection::protectedLength(secret.toUtf8().size()));

    const auto second = DataProtection::forCurrentUser();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->unprotect(sealed), secret);
}

TEST(DataProtectionTest, AnotherKeyOrAChangedValueDoesNotUnprotect)
{
    TempDevice device;
    const QString sealed = DataProtection::forCurrentUser()->protect(QStringLiteral("secret"));

    QString changed = sealed;
    // Choosing between two letters guarantees a real change whatever stood at this index, while
    // the length stays the same.
    changed[10] = changed[10] == u'A' ? u'B' : u'A';
    const auto facility = DataProtection::forCurrentUser();
    EXPECT_EQ(facility->unprotect(changed), std::nullopt);
    EXPECT_EQ(facility->unprotect(QStringLiteral("secret")), std::nullopt);
    EXPECT_EQ(facility->unprotect(QStringLiteral("TWP1:")), std::nullopt);

    QTemporaryDir otherUser;
    // With the configuration home moved to an empty folder, the next forCurrentUser works with a
    // different key, so the old sealed text must not open.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(otherUser.path()));
    EXPECT_EQ(DataProtection::forCurrentUser()->unprotect(sealed), std::nullopt);
}

// A key that others may read or write, or that another user owns, is not used, and the
// problem says what is wrong and how to mend it; mended, the key unseals what it sealed.
TEST(DataProtectionTest, AKeyFileOpenToOthersOrOwnedByAnotherUserIsNotUsed)
{
    TempDevice device;
    const QByteArray key = QFile::encodeName(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Tidewinder/protection.key");
    const QString sealed = DataProtection::forCurrentUser()->protect(QStringLiteral("secret"));
    struct Case {
        const char* what;
        std::function<bool()> change;
        const char* told;
    };
    const Case cases[] = {
        {"readable by all", [&] { return ::chmod(key.constData(), 0644) == 0; }, "is open to other users (mode 0644)"},
        {"writable by the group", [&] { return ::chmod(key.constData(), 0620) == 0; },
         "is open to other users (mode 0620)"},
        {"owned by another user", [&] { return ::geteuid() == 0 && ::chown(key.constData(), 65534, 65534) == 0; },
         "belongs to another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The ownership case returns false unless the test runs as root, so it is skipped rather
        // than failed.
        if (!c.change()) {
            std::printf("skipped: %s (only root can give a file away)\n", c.what);
            continue;
        }
        QString problem;
        EXPECT_FALSE(DataProtection::forCurrentUser(&problem));
        EXPECT_TRUE(problem.contains(QString::fromLatin1(c.told))) << problem.toStdString();
        // Owner and mode are both put back whichever case ran, so the next case starts from a
        // usable key and changes one thing only.
        ASSERT_EQ(::chown(key.constData(), ::geteuid(), ::getegid()), 0);
        ASSERT_EQ(::chmod(key.constData(), 0600), 0);
        const auto mended = DataProtection::forCurrentUser();
        ASSERT_TRUE(mended);
        EXPECT_EQ(mended->unprotect(sealed), QStringLiteral("secret"));
    }
}

} // namespace
