// The engine against real SFTP servers (OpenSSH's sshd and asyncssh): the host key on first
// contact and when it changes, key and password logins, the listing, downloads and uploads,
// delete and rename, refusals, a connection lost mid-download and Stop.

#include "EngineRig.h"

#include "engine/SelectionSource.h"
#include "hosts/KnownHosts.h"
#include "resources/StringIds.h"
#include "support/FileContents.h"
#include "support/HostsTestSupport.h"
#include "support/SftpServer.h"
#include "views/ListingParser.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct HostKeyQuestion {
    QString host;
    std::uint16_t port = 0;
    QString knownFingerprint; // empty on first contact
    platform::SshHostKey key;
};

// The remote file that the file commands act on.
class RemoteSelection : public SelectionSource {
public:
    Pane pane() const override { return PaneRemote; }
    bool GetLocalSelection(QString&, QString&, std::int64_t&, QString&) const override { return false; }
    bool GetRemoteSelection(QString& remotePath, QString& localPath, std::int64_t& size, QString& name_) const override
    {
        remotePath = remoteFolder + name;
        localPath = QStringLiteral("\\") + name;
        size = 0;
        name_ = name;
        return true;
    }

    QString remoteFolder;
    QString name;
};

class SftpSessionTest : public ::testing::TestWithParam<SftpServerKind> {
protected:
    void SetUp() override
    {
        if (const auto reason = SftpServer::unavailableReason(GetParam()))
            GTEST_SKIP() << *reason;
        startServer(GetParam() == SftpServerKind::OpenSsh ? SftpLogin::KeyOnly : SftpLogin::Password);
        // The client finds its keys where OpenSSH's would, in a home of the test's own; an SSH
        // agent of the person running the tests stays out of it.
        m_savedHome = qgetenv("HOME");
        m_savedAgent = qgetenv("SSH_AUTH_SOCK");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qunsetenv("SSH_AUTH_SOCK");
        m_server->installClientKey(m_home.path());
        DocumentDialogs dialogs;
        dialogs.trustHostKey = [this](const QString& host, std::uint16_t port, const platform::SshHostKey& key) {
            m_questions.push_back({host, port, {}, key});
            return m_trust;
        };
        dialogs.replaceHostKey
            = [this](const QString& host, std::uint16_t port, const QString& known, const platform::SshHostKey& key) {
                  m_questions.push_back({host, port, known, key});
                  return m_trust;
              };
        dialogs.rename = [this](QString&, QString& newName) {
            newName = m_renameTo;
            return true;
        };
        m_rig.document.SetDialogs(std::move(dialogs));
        m_rig.document.SetSelectionSource(m_selection);
        m_rig.settings.ConfirmDelete = 0;
    }

    void TearDown() override
    {
        qputenv("HOME", m_savedHome);
        if (!m_savedAgent.isEmpty())
            qputenv("SSH_AUTH_SOCK", m_savedAgent);
    }

    void startServer(SftpLogin login)
    {
        m_rig.document.OnStop();
        m_server.emplace(GetParam(), login);
        m_rig.profile.Address = QStringLiteral("sftp://127.0.0.1:%1").arg(m_server->port());
        m_rig.profile.UserName = m_server->user();
        m_rig.profile.Password = m_server->password();
    }

    SftpServer& server() { return *m_server; }
    QByteArray remote(const QString& relPath) const { return m_server->remotePath(relPath); }
    platform::SshHostKey serverKey() const { return {m_server->hostKeyType(), m_server->hostKeyBlob()}; }
    KnownHosts knownHosts() const { return KnownHosts::load(m_rig.device.device(), kAppFolder); }

    // Connects and lists the working folder, as the view does once connected.
    bool connectAndList()
    {
        if (!m_rig.connect())
            return false;
        m_rig.document.RequestWorkingFolder();
        return m_rig.waitForListings(m_rig.view.listings().size() + 1);
    }

    // Connects and starts a download into `local`, where an older file waits, that takes long
    // enough for the test to act while it runs; returns once bytes have arrived.
    void startLongDownload(const QString& local)
    {
        server().writeSparse(QStringLiteral("big.bin"), 512 * 1024 * 1024);
        ASSERT_TRUE(connectAndList());
        ASSERT_TRUE(writeFileContents(local, "older"));
        ASSERT_TRUE(m_rig.startDownload(remote(QStringLiteral("big.bin")), local));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_rig.partialSize() > 0; }, Patience));
    }

    bool sentLineStartingWith(const QByteArray& start) const
    {
        const std::vector<QByteArray> lines = m_rig.view.sentLines();
        return std::ranges::any_of(lines, [&](const QByteArray& line) { return line.startsWith(start); });
    }

    // The remote file `name` in the server's root, and its local counterpart, as the view would
    // have them selected.
    void select(const QString& name)
    {
        m_selection.remoteFolder = QString::fromUtf8(remote(QString()));
        m_selection.name = name;
    }

    std::optional<SftpServer> m_server;
    QTemporaryDir m_home;
    RemoteSelection m_selection;
    QString m_renameTo;
    QByteArray m_savedHome;
    QByteArray m_savedAgent;
    bool m_trust = true;
    std::vector<HostKeyQuestion> m_questions;
    EngineRig m_rig; // ends its session before the server goes
};

std::optional<RemoteEntry> entryNamed(const QByteArray& listing, const QByteArray& name)
{
    for (const RemoteEntry& entry : SplitListing(listing).entries) {
        if (entry.name == name)
            return entry;
    }
    return std::nullopt;
}

TEST_P(SftpSessionTest, FirstContactAsksOnceAndYesRemembersTheKey)
{
    ASSERT_TRUE(connectAndList());
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_EQ(m_questions[0].host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(m_questions[0].port, server().port());
    EXPECT_EQ(m_questions[0].key, serverKey());
    EXPECT_EQ(m_questions[0].key.type, QByteArray("ssh-ed25519"));
    EXPECT_EQ(knownHosts().find(QStringLiteral("127.0.0.1"), server().port()), serverKey());
    EXPECT_EQ(fileContents(knownHostsFilePath(m_rig.device.device(), kAppFolder)),
              "[127.0.0.1]:" + QByteArray::number(server().port()) + " ssh-ed25519 " + server().hostKeyBlob().toBase64()
                  + '\n');
    EXPECT_TRUE(m_rig.status.showedId(IDS_CONNECTED));

    m_rig.document.ToggleConnection();
    ASSERT_TRUE(connectAndList());
    EXPECT_EQ(m_questions.size(), 1u);
}

// A damaged file of known host keys is told of once, kept beside, and the key asked about anew.
TEST_P(SftpSessionTest, ADamagedFileOfKnownKeysIsToldOfAndTheKeyAskedAbout)
{
    ASSERT_TRUE(writeFileContents(knownHostsFilePath(m_rig.device.device(), kAppFolder), "[127.0.0.1]:1 garbage\n"));
    ASSERT_TRUE(connectAndList());
    const std::vector<QString> texts = m_rig.status.texts();
    EXPECT_EQ(std::ranges::count_if(texts,
                                    [](const QString& text) {
                                        return text.startsWith(
                                            QStringLiteral("The file of known host keys is damaged"));
                                    }),
              1);
    EXPECT_EQ(m_questions.size(), 1u);
}

// No: the connection ends before anything of the login is sent, and nothing is remembered.
TEST_P(SftpSessionTest, FirstContactNoEndsTheConnectionBeforeTheLogin)
{
    m_trust = false;
    EXPECT_FALSE(m_rig.connect());
    EXPECT_EQ(m_questions.size(), 1u);
    EXPECT_TRUE(m_rig.status.showedId(IDS_HOST_KEY_REFUSED));
    EXPECT_FALSE(sentLineStartingWith("LOGIN"));
    EXPECT_FALSE(QFile::exists(knownHostsFilePath(m_rig.device.device(), kAppFolder)));
    EXPECT_TRUE(m_rig.messages.texts.isEmpty());
}

// A key other than the one trusted: a warning with both fingerprints, and the connection ends
// whatever the answer; Yes trusts the new key for the next connection, No keeps the old one.
TEST_P(SftpSessionTest, AChangedKeyWarnsWithBothFingerprintsAndEnds)
{
    const platform::SshHostKey old{"ssh-ed25519", QByteArray(51, '\x07')};
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "Yes" : "No");
        KnownHosts known;
        ASSERT_TRUE(known.trust(QStringLiteral("127.0.0.1"), server().port(), old));
        ASSERT_TRUE(known.save(m_rig.device.device(), kAppFolder));
        m_questions.clear();
        m_trust = replace;

        EXPECT_FALSE(m_rig.connect());
        ASSERT_EQ(m_questions.size(), 1u);
        EXPECT_EQ(m_questions[0].knownFingerprint, platform::sshFingerprint(old.blob));
        EXPECT_EQ(m_questions[0].key, serverKey());
        EXPECT_TRUE(m_rig.status.showedId(IDS_HOST_KEY_CHANGED));
        EXPECT_FALSE(sentLineStartingWith("LOGIN"));
        EXPECT_EQ(knownHosts().find(QStringLiteral("127.0.0.1"), server().port()), replace ? serverKey() : old);
    }
    ASSERT_TRUE(connectAndList());
    EXPECT_EQ(m_questions.size(), 1u); // the key trusted in place of the old: no question
}

TEST_P(SftpSessionTest, ListsFoldersFilesWithSizesAndLinks)
{
    server().write(QStringLiteral("readme.txt"), "hello\n");
    server().write(QStringLiteral("pub/linux/kernel.tar"), "tar");
    QFile::link(QStringLiteral("readme.txt"), server().root() + QStringLiteral("/latest"));
    ASSERT_TRUE(connectAndList());
    const QByteArray listing = m_rig.view.listings().back();

    const std::optional<RemoteEntry> file = entryNamed(listing, "readme.txt");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size, 6);
    EXPECT_FALSE(file->isFolder || file->isLink);
    const std::optional<RemoteEntry> folder = entryNamed(listing, "pub");
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->isFolder);
    const std::optional<RemoteEntry> link = entryNamed(listing, "latest");
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->isLink);
    EXPECT_FALSE(entryNamed(listing, "."));
    EXPECT_FALSE(entryNamed(listing, ".."));

    // The working folder as the view reads it, then a folder change and its listing.
    const std::vector<QByteArray> replies = m_rig.view.replies();
    EXPECT_TRUE(std::ranges::any_of(replies, [&](const QByteArray& reply) {
        return reply == "257 \"" + remote(QString()).chopped(1) + "\"\r\n" || reply == "257 \"/\"\r\n";
    }));
    m_rig.document.ChangeRemoteFolder(QString::fromUtf8(remote(QStringLiteral("pub"))));
    ASSERT_TRUE(m_rig.waitForListings(2));
    EXPECT_TRUE(entryNamed(m_rig.view.listings()[1], "linux"));
    EXPECT_TRUE(sentLineStartingWith("OPENDIR "));
}

TEST_P(SftpSessionTest, DownloadsAndUploadsByteExact)
{
    const struct {
        const char* what;
        QByteArray content;
    } cases[] = {{"3 MiB", randomBytes(3 * 1024 * 1024 + 17)}, {"empty", {}}};
    ASSERT_TRUE(connectAndList());
    int done = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server().write(QStringLiteral("data.bin"), c.content);
        const QString local = m_rig.local.filePath(QStringLiteral("data.bin"));
        ASSERT_TRUE(m_rig.startDownload(remote(QStringLiteral("data.bin")), local, c.content.size()));
        ASSERT_TRUE(m_rig.waitForTransfers(++done));
        EXPECT_EQ(fileContents(local), c.content);

        ASSERT_TRUE(m_rig.startUpload(local, remote(QStringLiteral("copy.bin"))));
        ASSERT_TRUE(m_rig.waitForTransfers(++done));
        EXPECT_EQ(fileContents(server().root() + QStringLiteral("/copy.bin")), c.content);
        EXPECT_EQ(m_rig.partialSize(), -1);
    }
    EXPECT_EQ(m_rig.view.refreshes(), (std::vector<std::uintptr_t>{0, 1, 0, 1}));
    EXPECT_EQ(m_rig.status.cues(), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_TRUE(sentLineStartingWith("OPEN " + remote(QStringLiteral("data.bin")) + " READ"));
    EXPECT_TRUE(sentLineStartingWith("CLOSE "));
}

// A file that has become shorter since it was chosen: the upload sends what it still holds, read
// in several pieces, and is complete.
TEST_P(SftpSessionTest, AnUploadOfAFileThatShrankSendsWhatItHolds)
{
    const QByteArray content = randomBytes(12 * 1024 * 1024);
    const qsizetype kept = 9 * 1024 * 1024 + 5;
    const QString local = m_rig.local.filePath(QStringLiteral("shrinking.bin"));
    ASSERT_TRUE(writeFileContents(local, content));
    ASSERT_TRUE(connectAndList());
    CommandRequest request = UploadRequest(local, remote(QStringLiteral("copy.bin")));
    ASSERT_TRUE(QFile::resize(local, kept));
    ASSERT_TRUE(m_rig.document.StartTransfer(CMD_STOR, std::move(request)));
    ASSERT_TRUE(m_rig.waitForTransfers(1));
    EXPECT_EQ(fileContents(server().root() + QStringLiteral("/copy.bin")), content.left(kept));
}

TEST_P(SftpSessionTest, DeletesAndRenames)
{
    server().write(QStringLiteral("gone.txt"), "gone");
    server().write(QStringLiteral("old.txt"), "old");
    ASSERT_TRUE(connectAndList());

    select(QStringLiteral("gone.txt"));
    m_rig.document.OnDelete();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_rig.status.showedId(IDS_DELETED); }, Patience));
    EXPECT_FALSE(QFile::exists(server().root() + QStringLiteral("/gone.txt")));

    select(QStringLiteral("old.txt"));
    m_renameTo = QString::fromUtf8(remote(QStringLiteral("new.txt")));
    m_rig.document.OnRename();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_rig.status.showedId(IDS_RENAMED); }, Patience));
    EXPECT_EQ(fileContents(server().root() + QStringLiteral("/new.txt")), "old");
    EXPECT_FALSE(QFile::exists(server().root() + QStringLiteral("/old.txt")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_rig.view.refreshes() == std::vector<std::uintptr_t>{1, 1}; }, Patience));
    EXPECT_TRUE(sentLineStartingWith("REMOVE " + remote(QStringLiteral("gone.txt"))));
    EXPECT_TRUE(
        sentLineStartingWith("RENAME " + remote(QStringLiteral("old.txt")) + ' ' + remote(QStringLiteral("new.txt"))));
}

// Each refusal: the server's status text in red in the log, a status text a person can act on,
// and the engine idle and usable after it.
TEST_P(SftpSessionTest, RefusalsAreToldAndTheEngineGoesOn)
{
    server().write(QStringLiteral("here.txt"), "here");
    QFile::setPermissions(server().mkdir(QStringLiteral("locked")),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    ASSERT_TRUE(connectAndList());
    const QString local = m_rig.local.filePath(QStringLiteral("missing.bin"));
    // sshd run by root writes whatever the permission bits say.
    const bool rightsHold = GetParam() != SftpServerKind::OpenSsh || ::geteuid() != 0;
    const struct {
        const char* what;
        std::function<void()> act;
        int statusText;
        QByteArray reply;
        bool runs = true;
    } cases[] = {
        {"upload into a folder the user may not write",
         [&] {
             ASSERT_TRUE(m_rig.startUpload(server().root() + QStringLiteral("/here.txt"),
                                           remote(QStringLiteral("locked/here.txt"))));
         },
         IDS_PERMISSION_DENIED, "550 Permission denied\r\n", rightsHold},
        {"download of a missing file",
         [&] { ASSERT_TRUE(m_rig.startDownload(remote(QStringLiteral("missing.bin")), local)); }, IDS_NO_SUCH_FILE,
         "550 No such file\r\n"},
        {"upload into a missing folder",
         [&] {
             ASSERT_TRUE(m_rig.startUpload(server().root() + QStringLiteral("/here.txt"),
                                           remote(QStringLiteral("nowhere/here.txt"))));
         },
         IDS_NO_SUCH_FILE, "550 No such file\r\n"},
        {"delete of a missing file",
         [&] {
             select(QStringLiteral("missing.txt"));
             m_rig.document.OnDelete();
         },
         IDS_NO_SUCH_FILE, "550 No such file\r\n"},
        {"rename of a missing file",
         [&] {
             select(QStringLiteral("missing.txt"));
             m_renameTo = QString::fromUtf8(remote(QStringLiteral("other.txt")));
             m_rig.document.OnRename();
         },
         IDS_NO_SUCH_FILE, "550 No such file\r\n"},
        {"folder change to a file",
         [&] { m_rig.document.ChangeRemoteFolder(QString::fromUtf8(remote(QStringLiteral("here.txt")))); },
         IDS_REJECTED, "550 Not a folder\r\n"},
    };
    for (const auto& c : cases) {
        if (!c.runs)
            continue;
        SCOPED_TRACE(c.what);
        m_rig.status.clear();
        m_rig.view.clear();
        c.act();
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::ranges::count(m_rig.view.replies(), c.reply) == 1; }, Patience));
        ASSERT_TRUE(m_rig.waitIdle());
        EXPECT_TRUE(m_rig.status.showedId(c.statusText));
        EXPECT_TRUE(m_rig.document.IsConnected());
        EXPECT_EQ(m_rig.partialSize(), -1);
        EXPECT_FALSE(QFile::exists(local));
    }
    EXPECT_TRUE(m_rig.listAgain());
}

// The server goes away while a download runs: the transfer fails, its sibling file goes, the
// older file of the name is kept, and the connection ends with a word of it.
TEST_P(SftpSessionTest, AConnectionLostMidDownloadKeepsTheOlderFile)
{
    const QString local = m_rig.local.filePath(QStringLiteral("big.bin"));
    ASSERT_NO_FATAL_FAILURE(startLongDownload(local));
    server().stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_rig.document.IsConnected(); }, Patience));
    EXPECT_TRUE(m_rig.status.showedId(IDS_CONNECTION_LOST));
    EXPECT_TRUE(m_rig.status.showedId(IDS_ABORTED));
    EXPECT_EQ(m_rig.view.count(WM_FTP_TRANSFER_DONE), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_rig.partialSize() < 0; }, Patience));
    EXPECT_EQ(fileContents(local), "older");
}

// Nothing asked: the server's going is still noticed, and the connection ends with a word.
TEST_P(SftpSessionTest, AServerThatGoesAwayWhileIdleEndsTheConnection)
{
    ASSERT_TRUE(connectAndList());
    server().stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_rig.document.IsConnected(); }, Patience));
    EXPECT_TRUE(m_rig.status.showedId(IDS_CONNECTION_LOST));
    EXPECT_FALSE(m_rig.status.showedId(IDS_ABORTED));
}

// A server that hangs mid-download is not waited for past the time-out: the status box says that
// the client waits, then the connection ends with a word of it, and the older file is kept.
TEST_P(SftpSessionTest, AServerThatFallsSilentIsGivenUpAfterTheTimeout)
{
    m_rig.settings.Timeout = 2;
    m_rig.document.SetTuning({.waitNotice = std::chrono::milliseconds(500)});
    const QString local = m_rig.local.filePath(QStringLiteral("big.bin"));
    ASSERT_NO_FATAL_FAILURE(startLongDownload(local));
    server().freeze();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_rig.document.IsConnected(); }, Patience));
    const std::vector<int> ids = m_rig.status.ids();
    const auto waiting = std::ranges::find(ids, IDS_WAITING_FOR_SERVER);
    EXPECT_NE(std::find(waiting, ids.end(), IDS_CONNECTION_LOST), ids.end());
    EXPECT_EQ(m_rig.view.count(WM_FTP_TRANSFER_DONE), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_rig.partialSize() < 0; }, Patience));
    EXPECT_EQ(fileContents(local), "older");
}

TEST_P(SftpSessionTest, StopEndsADownloadAndTheSessionGoesOn)
{
    const QString local = m_rig.local.filePath(QStringLiteral("big.bin"));
    ASSERT_NO_FATAL_FAILURE(startLongDownload(local));
    m_rig.document.OnStop();
    ASSERT_TRUE(m_rig.waitIdle());
    EXPECT_TRUE(m_rig.status.showedId(IDS_ABORTED));
    EXPECT_EQ(m_rig.status.cues(), std::vector<int>{0});
    EXPECT_EQ(m_rig.view.count(WM_FTP_TRANSFER_DONE), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_rig.partialSize() < 0; }, Patience));
    EXPECT_EQ(fileContents(local), "older");
    EXPECT_TRUE(m_rig.document.IsConnected());
    EXPECT_TRUE(m_rig.listAgain());
}

// Stop while an upload has writes under way: the session answers them, closes the file and goes on.
TEST_P(SftpSessionTest, StopEndsAnUploadAndTheSessionGoesOn)
{
    const QString local = m_rig.local.filePath(QStringLiteral("big.bin"));
    ASSERT_TRUE(writeFileContents(local, {}));
    ASSERT_TRUE(QFile::resize(local, 512 * 1024 * 1024));
    ASSERT_TRUE(connectAndList());
    const QString uploaded = server().root() + QStringLiteral("/big.bin");
    ASSERT_TRUE(m_rig.startUpload(local, remote(QStringLiteral("big.bin"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(uploaded).size() > 0; }, Patience));
    m_rig.document.OnStop();
    ASSERT_TRUE(m_rig.waitIdle());
    EXPECT_TRUE(m_rig.status.showedId(IDS_ABORTED));
    EXPECT_EQ(m_rig.status.cues(), std::vector<int>{0});
    EXPECT_EQ(m_rig.view.count(WM_FTP_TRANSFER_DONE), 0);
    EXPECT_LT(QFileInfo(uploaded).size(), QFileInfo(local).size());
    EXPECT_TRUE(m_rig.document.IsConnected());
    EXPECT_TRUE(m_rig.listAgain());
}

// asyncssh: a login by password, and one by keyboard-interactive; a wrong password is refused.
TEST_P(SftpSessionTest, LogsInByPasswordOrKeyboardInteractiveOnlyWithTheRightOne)
{
    if (GetParam() == SftpServerKind::OpenSsh)
        GTEST_SKIP() << "the tests' sshd logs its user in by key only";
    for (const SftpLogin login : {SftpLogin::Password, SftpLogin::KeyboardInteractive}) {
        SCOPED_TRACE(login == SftpLogin::Password ? "password" : "keyboard-interactive");
        startServer(login);
        m_rig.status.clear();
        m_rig.messages.texts.clear();
        m_rig.profile.Password = QStringLiteral("wrong");
        EXPECT_FALSE(m_rig.connect());
        EXPECT_TRUE(m_rig.status.showedId(IDS_LOGIN_REFUSED));
        EXPECT_EQ(m_rig.messages.texts, QStringList{QStringLiteral("Could not login")});
        EXPECT_FALSE(m_rig.document.IsBusy());

        m_rig.profile.Password = server().password();
        ASSERT_TRUE(connectAndList());
        for (const QByteArray& line : m_rig.view.sentLines())
            EXPECT_FALSE(line.contains(server().password().toUtf8())) << line.constData();
        m_rig.document.ToggleConnection();
    }
}

INSTANTIATE_TEST_SUITE_P(, SftpSessionTest, ::testing::Values(SftpServerKind::OpenSsh, SftpServerKind::AsyncSsh),
                         [](const ::testing::TestParamInfo<SftpServerKind>& info) { return toString(info.param); });

} // namespace
