// The document with only what its new-document step hands it: no application object.
#include "engine/DocumentContext.h"
#include "engine/TidewinderDoc.h"
#include "framework/Settings.h"
#include "framework/StatusSink.h"
#include "hosts/HostStore.h"
#include "support/HostsTestSupport.h"
#include "support/TempDevice.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Swallows all status output, because these tests look only at the host list and the hosts file.
class SilentStatus : public StatusSink {
public:
    void ShowStatus(const QString&, bool) override {}
    void ShowStatusId(int) override {}
    void PlayCue(int) override {}
};

// The device, settings and status live in the fixture and so outlast the document, which is local
// to each test body.
class Document : public ::testing::Test {
protected:
    DocumentContext context(const QString& defaultMail)
    {
        return {device.device(), kAppFolder, defaultMail, settings, status};
    }

    TempDevice device;
    Settings settings;
    SilentStatus status;
};

TEST_F(Document, SeedsTheDefaultsWithTheDefaultMailAndWritesThemAtClose)
{
    device.installDataFolder();
    CTidewinderDoc document;
    ASSERT_TRUE(document.OnNewDocument(context(QStringLiteral("me@example.org"))));
    ASSERT_EQ(document.m_hostList.size(), 7u);
    // The default mail given in the context becomes the password of the first default host.
    EXPECT_EQ(document.m_hostList.front()->Password, QStringLiteral("me@example.org"));
    EXPECT_EQ(document.NextDataPort, 2034); // its first active-mode data port

    // Closing does two things: it writes the hosts file and then leaves the list in memory empty.
    document.OnCloseDocument();
    EXPECT_TRUE(document.m_hostList.empty());
    EXPECT_TRUE(QFile::exists(hostsFilePath(device.device(), kAppFolder)));
}

TEST_F(Document, ReadsTheHostsFileOfTheGivenDeviceAndFolder)
{
    device.installDataFolder();
    // The file must be there before OnNewDocument, which then takes its one host instead of the
    // seven defaults; the default mail goes unused.
    ASSERT_TRUE(
        SaveHosts(makeList({{"ftp.example.net", "Mine", "me", "secret", "/pub/"}}), device.device(), kAppFolder));
    CTidewinderDoc document;
    ASSERT_TRUE(document.OnNewDocument(context(QStringLiteral("unused@example.org"))));
    EXPECT_EQ(fieldsOf(document.m_hostList),
              (QList<QStringList>{{"ftp.example.net", "Mine", "me", "secret", "/pub/"}}));
}

// Closed without its new-document step (a start-up that failed before it): nothing is written.
TEST_F(Document, ClosedBeforeItWasSetUpWritesNothing)
{
    // With the data folder in place, a missing hosts file means that nothing was written, not that
    // there was nowhere to write it.
    device.installDataFolder();
    CTidewinderDoc document;
    document.OnCloseDocument();
    EXPECT_FALSE(QFile::exists(hostsFilePath(device.device(), kAppFolder)));
}

} // namespace
