// The test servers, spoken to with raw sockets: greeting, login, active-mode transfers, writes
// below the root, and a stop that leaves nothing behind; with TLS, through the FTPS probe: the
// login inside TLS, protected listings, and what each server refuses.
#include "support/FileContents.h"
#include "support/FtpServerFixture.h"
#include "support/FtpsProbe.h"
#include "support/ProcessTree.h"
#include "support/RawFtpClient.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

using rawftp::ControlConnection;
using rawftp::DataMode;
using rawftp::Transfer;

// Keeps the data mode at Active, so the server connects back to the client for the data. The empty
// default for `upload` suits commands that only receive, such as LIST; STOR passes its bytes
// there.
Transfer activeTransfer(ControlConnection& control, const QByteArray& command, const QByteArray& upload = {})
{
    return rawftp::transfer(control, DataMode::Active, command, upload);
}

// Reads the greeting first, because a reply left unread would be taken for the answer to USER. The
// checks are EXPECT because a fatal ASSERT cannot be used in a function that returns a value;
// after a failed login the caller still gets a connection, and its own checks go on from there.
ControlConnection loggedIn(const FtpServer& server)
{
    ControlConnection control(server.port());
    EXPECT_EQ(control.reply(), 220);
    EXPECT_EQ(control.command("USER " + server.user().toUtf8()), 331);
    EXPECT_EQ(control.command("PASS " + server.password().toUtf8()), 230);
    return control;
}

} // namespace

class FtpServerSessionTest : public FtpServerTest {};

TEST_P(FtpServerSessionTest, LogsInAndListsAFolderInActiveMode)
{
    ftpServer().write("folder/first.txt", "one");
    ftpServer().write("folder/second.txt", "two");
    ControlConnection control = loggedIn(ftpServer());

    const Transfer listing = activeTransfer(control, "LIST folder");
    // Both codes are proper starts of a transfer: 150 when the data connection is about to be
    // opened, 125 when it is already open.
    EXPECT_TRUE(listing.preliminary == 150 || listing.preliminary == 125) << listing.preliminary;
    EXPECT_EQ(listing.final, 226);
    EXPECT_TRUE(listing.received.contains("first.txt")) << listing.received.constData();
    EXPECT_TRUE(listing.received.contains("second.txt")) << listing.received.constData();
    EXPECT_EQ(control.command("QUIT"), 221);
}

TEST_P(FtpServerSessionTest, RefusesAWrongPassword)
{
    // The login is spelled out here since loggedIn() expects 230. The prefix "not-" makes the
    // password wrong whatever password() returns.
    ControlConnection control(ftpServer().port());
    EXPECT_EQ(control.reply(), 220);
    EXPECT_EQ(control.command("USER " + ftpServer().user().toUtf8()), 331);
    EXPECT_EQ(control.command("PASS not-" + ftpServer().password().toUtf8()), 530);
}

// Checks the replies and the disk against each other: given.txt is written on the host and renamed
// over FTP, upload.bin is sent over FTP and read on the host.
TEST_P(FtpServerSessionTest, ClientMakesFoldersUploadsRenamesAndDeletesBelowTheRoot)
{
    FtpServer& server = ftpServer();
    const QString given = server.write("given.txt", "from the test");
    ControlConnection control = loggedIn(server);

    EXPECT_EQ(control.command("MKD made"), 257);
    EXPECT_EQ(activeTransfer(control, "STOR made/upload.bin", "uploaded bytes").final, 226);
    // This has to be read before the DELE below removes the file.
    EXPECT_EQ(fileContents(server.root() + "/made/upload.bin"), "uploaded bytes");
    // RNFR only names the source and is answered 350, "more to come"; RNTO must follow directly to
    // complete the rename.
    EXPECT_EQ(control.command("RNFR given.txt"), 350);
    EXPECT_EQ(control.command("RNTO made/renamed.txt"), 250);
    EXPECT_EQ(control.command("DELE made/upload.bin"), 250);

    EXPECT_FALSE(QFileInfo::exists(given));
    EXPECT_EQ(fileContents(server.root() + "/made/renamed.txt"), "from the test");
    EXPECT_FALSE(QFileInfo::exists(server.root() + "/made/upload.bin"));
}

TEST_P(FtpServerSessionTest, StoppingLeavesNoProcessAndNoFolder)
{
    // The session stays open across the stop, so that processes serving it are among those checked
    // and closedByServer() has a connection to look at.
    ControlConnection control = loggedIn(ftpServer());
    // The tree must be recorded while the server runs: once a parent has ended, its children no
    // longer point to it. descendantsOf() leaves out the process it starts from, so that one is
    // added by hand.
    std::vector<pid_t> started = processes::descendantsOf(static_cast<pid_t>(ftpServer().processId()));
    started.push_back(static_cast<pid_t>(ftpServer().processId()));
    // The parent of root() is the server's temporary folder. It is fetched now because ftpServer()
    // must not be called after stopFtpServer(), and the ASSERT keeps the later check for its
    // absence from passing on a folder that never existed.
    const QString folder = QFileInfo(ftpServer().root()).path();
    ASSERT_TRUE(QFileInfo::exists(folder));

    stopFtpServer();

    for (pid_t pid : started)
        EXPECT_FALSE(processes::isRunning(pid)) << pid;
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(control.closedByServer());
}

INSTANTIATE_FOR_EACH_FTP_SERVER(FtpServerSessionTest);

TEST(FtpServerFiles, PathsThatLeaveTheRootAreRefused)
{
    FtpServer server(FtpServerKind::Pyftpdlib);
    // Three ways out: straight up, down one and up two (which ends one above the root), and an
    // absolute path.
    for (const char* path : {"../outside.txt", "inside/../../outside.txt", "/tmp/outside.txt"})
        EXPECT_THROW(server.write(path, "x"), std::runtime_error) << path;
    // A ".." that stays below the root is allowed and resolved: a/b/../c becomes a/c.
    EXPECT_EQ(server.mkdir("a/b/../c"), server.root() + "/a/c");
}

namespace {

QJsonObject command(const QByteArray& line)
{
    return {{"command", QString::fromUtf8(line)}};
}

const QJsonObject StartTls{{"startTls", true}};

// The reply codes of the probe's steps, a preliminary 125 taken as 150: pyftpdlib says 125 when
// the passive data connection is already there, which may or may not be the case.
QList<int> replyCodes(const QJsonObject& probe)
{
    QList<int> codes = probeCodes(probe);
    std::replace(codes.begin(), codes.end(), 125, 150);
    return codes;
}

// With `resume` true the data connection is to resume the control connection's TLS session; with
// false it starts one of its own, which Vsftpd refuses and Pyftpdlib accepts.
QJsonObject tlsList(bool resume)
{
    return {{"list", true}, {"tls", true}, {"resume", resume}};
}

// AUTH TLS, then the login inside TLS.
QJsonArray tlsLogin(const FtpServer& server)
{
    return {StartTls, command("USER " + server.user().toUtf8()), command("PASS " + server.password().toUtf8())};
}

} // namespace

// Does for ExplicitTls what FtpServerTest does for plain FTP. It is a fixture of its own because
// FtpServerTest::SetUp() starts its server without TLS.
class FtpServerTlsTest : public ::testing::TestWithParam<FtpServerKind> {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp() with m_server still empty; GoogleTest then leaves out
        // the test body, so ftpServer() is not called on the empty optional.
        if (const auto reason = FtpServer::unavailableReason(GetParam()))
            GTEST_SKIP() << *reason;
        m_server.emplace(GetParam(), FtpSecurity::ExplicitTls);
    }

    FtpServer& ftpServer() { return *m_server; }

private:
    std::optional<FtpServer> m_server;
};

TEST_P(FtpServerTlsTest, LogsInInsideTlsAndListsOverDataConnectionsThatResumeItsSession)
{
    FtpServer& server = ftpServer();
    server.write("listed.txt", "x");
    QJsonArray steps = tlsLogin(server);
    for (const QJsonObject& step : {command("PBSZ 0"), command("PROT P"), tlsList(true), tlsList(true)})
        steps.append(step);

    const QJsonObject probe = runFtpsProbe(server.port(), server.certificate().certificatePath(), steps);

    EXPECT_FALSE(probe.contains("error")) << probe["error"].toString().toStdString();
    const QJsonArray results = probe["results"].toArray();
    ASSERT_EQ(results.size(), 7);
    EXPECT_EQ(probeCodes(probe).first(5), QList<int>({234, 331, 230, 200, 200}));
    EXPECT_EQ(results[0]["sha256"].toString(), QString::fromLatin1(server.certificate().sha256().toHex()));
    for (const QJsonValue& listing : {results[5], results[6]}) {
        EXPECT_EQ(listing["final"].toInt(), 226);
        EXPECT_TRUE(listing["received"].toString().contains("listed.txt"))
            << listing["received"].toString().toStdString();
        EXPECT_TRUE(listing["resumed"].toBool());
        EXPECT_EQ(listing["end"].toString(), "closeNotify");
    }
    if (server.kind() == FtpServerKind::Vsftpd) {
        // debug_ssl: one line per TLS connection; the control connection's session is new.
        const QByteArray log = server.log();
        EXPECT_EQ(log.count("SSL version: "), 3) << log.constData();
        EXPECT_EQ(log.count(", reused, "), 2) << log.constData();
        EXPECT_FALSE(log.contains(server.password().toUtf8()));
    }
}

TEST_P(FtpServerTlsTest, RefusesWhatIsNotProtected)
{
    FtpServer& server = ftpServer();
    const bool vsftpd = server.kind() == FtpServerKind::Vsftpd;
    QJsonArray clearData = tlsLogin(server), ownSession = tlsLogin(server);
    clearData.append(QJsonObject{{"list", true}, {"tls", false}});
    for (const QJsonObject& step : {command("PBSZ 0"), command("PROT P"), tlsList(false)})
        ownSession.append(step);
    const struct {
        const char* name;
        QJsonArray steps;
        QList<int> codes;
        int final; // of the last transfer
    } cases[] = {
        {"a login before AUTH TLS", {command("USER " + server.user().toUtf8())}, {vsftpd ? 530 : 550}, 0},
        {"a transfer without PROT P", clearData, {234, 331, 230, vsftpd ? 522 : 550}, 0},
        // vsftpd requires the data connection to resume the control connection's session;
        // pyftpdlib takes a session of its own as well.
        {"a data connection with a TLS session of its own",
         ownSession,
         {234, 331, 230, 200, 200, 150},
         vsftpd ? 522 : 226},
    };
    for (const auto& c : cases) {
        const QJsonObject probe = runFtpsProbe(server.port(), server.certificate().certificatePath(), c.steps);
        EXPECT_EQ(replyCodes(probe), c.codes) << c.name;
        EXPECT_EQ(probe["results"].toArray().last()["final"].toInt(), c.final) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(, FtpServerTlsTest, ::testing::Values(FtpServerKind::Pyftpdlib, FtpServerKind::Vsftpd),
                         FtpServerKindName());
