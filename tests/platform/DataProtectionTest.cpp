/*
 * Checks that one key per user is kept under the configuration folder, closed to other users, and
 * that text sealed by one facility opens in a second one for the same user. Values that are
 * altered, unsealed or sealed under another key must give nullopt. The key's place follows
 * XDG_CONFIG_HOME.
 */
#include "platform/DataProtection.h"
#include "support/TempDevice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::DataProtection;

namespace {

mode_t modeOf(const QString& path)
{
    // A path that cannot be read gives 0, which matches neither expected mode; the mask drops the
    // file type bits.
    struct stat info {};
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

    const QString secret = QString::fromUtf16(u"p\u00e4ss \U0001F600");
    const QString sealed = first->protect(secret);
    EXPECT_TRUE(DataProtection::looksProtected(sealed));
    EXPECT_FALSE(sealed.contains("p\u00e4ss"));
    EXPECT_NE(first->protect(secret), sealed); // a fresh nonce every time
    // The length counts UTF-8 bytes: this text has 7 UTF-16 units but 10 bytes.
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
    // Choosing between two letters makes sure the character really changes, whatever stood there.
    changed[10] = changed[10] == u'A' ? u'B' : u'A';
    const auto facility = DataProtection::forCurrentUser();
    EXPECT_EQ(facility->unprotect(changed), std::nullopt);
    EXPECT_EQ(facility->unprotect(QStringLiteral("secret")), std::nullopt);
    EXPECT_EQ(facility->unprotect(QStringLiteral("TWP1:")), std::nullopt);

    QTemporaryDir otherUser;
    // An empty configuration folder leads to a different key, so the earlier value must not open.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(otherUser.path()));
    EXPECT_EQ(DataProtection::forCurrentUser()->unprotect(sealed), std::nullopt);
}

} // namespace
