// The test servers, spoken to with raw sockets: greeting, login, active-mode transfers, writes
// below the root, and a stop that leaves nothing behind.
#include "support/FtpServerFixture.h"
#include "support/ProcessTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int SocketLimitSeconds = 10;

sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A socket with a receive (and accept) time-out, closed with the object.
class Socket {
public:
    explicit Socket(int fd) : m_fd(fd)
    {
        const timeval limit{SocketLimitSeconds, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    Socket() : Socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(Socket&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    int fd() const { return m_fd; }

    void sendAll(const QByteArray& bytes)
    {
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t now = ::send(m_fd, bytes.constData() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (now <= 0)
                return;
            sent += now;
        }
    }

    // Everything up to the peer's close (or the time-out).
    QByteArray readToEnd()
    {
        QByteArray bytes;
        char buffer[4096];
        for (ssize_t now; (now = ::recv(m_fd, buffer, sizeof buffer, 0)) > 0;)
            bytes.append(buffer, now);
        return bytes;
    }

private:
    int m_fd;
};

// The control connection, read reply by reply.
class ControlConnection {
public:
    explicit ControlConnection(quint16 port)
    {
        const sockaddr_in address = loopback(port);
        EXPECT_EQ(::connect(m_socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }

    // The code of the next reply; a multi-line reply runs to its line "code ".
    int reply()
    {
        const QByteArray first = line();
        if (first.size() >= 4 && first[3] == '-') {
            const QByteArray closing = first.left(3) + ' ';
            for (QByteArray next = line(); !next.isEmpty() && !next.startsWith(closing); next = line()) {
            }
        }
        return first.left(3).toInt();
    }

    int command(const QByteArray& line)
    {
        m_socket.sendAll(line + "\r\n");
        return reply();
    }

    // True when the server has closed the connection (nothing more to read).
    bool closedByServer() { return line().isEmpty() && m_pending.isEmpty(); }

private:
    QByteArray line()
    {
        char buffer[512];
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) < 0) {
            const ssize_t now = ::recv(m_socket.fd(), buffer, sizeof buffer, 0);
            if (now <= 0)
                return {};
            m_pending.append(buffer, now);
        }
        const QByteArray line = m_pending.left(end + 1);
        m_pending.remove(0, end + 1);
        return line;
    }

    Socket m_socket;
    QByteArray m_pending;
};

struct Transfer {
    int preliminary = 0;
    int final = 0;
    QByteArray received;
};

// An active-mode transfer: we listen on 127.0.0.1, announce it with PORT, send `command`,
// accept the server's data connection, and send `upload` or read what the server sends.
Transfer activeTransfer(ControlConnection& control, const QByteArray& command, const QByteArray& upload = {})
{
    Socket listener;
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    EXPECT_EQ(::bind(listener.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener.fd(), 1), 0);
    EXPECT_EQ(::getsockname(listener.fd(), reinterpret_cast<sockaddr*>(&address), &length), 0);
    const quint16 port = ntohs(address.sin_port);
    EXPECT_EQ(control.command("PORT 127,0,0,1," + QByteArray::number(port / 256) + ','
                  + QByteArray::number(port % 256)),
        200);

    Transfer transfer;
    transfer.preliminary = control.command(command);
    if (transfer.preliminary != 150 && transfer.preliminary != 125)
        return transfer;
    {
        Socket data(::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC));
        if (upload.isEmpty())
            transfer.received = data.readToEnd();
        else
            data.sendAll(upload);
    }
    transfer.final = control.reply();
    return transfer;
}

ControlConnection loggedIn(const FtpServer& server)
{
    ControlConnection control(server.port());
    EXPECT_EQ(control.reply(), 220);
    EXPECT_EQ(control.command("USER " + server.user().toUtf8()), 331);
    EXPECT_EQ(control.command("PASS " + server.password().toUtf8()), 230);
    return control;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class FtpServerSessionTest : public FtpServerTest {};

TEST_P(FtpServerSessionTest, LogsInAndListsAFolderInActiveMode)
{
    ftpServer().write("folder/first.txt", "one");
    ftpServer().write("folder/second.txt", "two");
    ControlConnection control = loggedIn(ftpServer());

    const Transfer listing = activeTransfer(control, "LIST folder");
    EXPECT_TRUE(listing.preliminary == 150 || listing.preliminary == 125) << listing.preliminary;
    EXPECT_EQ(listing.final, 226);
    EXPECT_TRUE(listing.received.contains("first.txt")) << listing.received.constData();
    EXPECT_TRUE(listing.received.contains("second.txt")) << listing.received.constData();
    EXPECT_EQ(control.command("QUIT"), 221);
}

TEST_P(FtpServerSessionTest, RefusesAWrongPassword)
{
    ControlConnection control(ftpServer().port());
    EXPECT_EQ(control.reply(), 220);
    EXPECT_EQ(control.command("USER " + ftpServer().user().toUtf8()), 331);
    EXPECT_EQ(control.command("PASS not-" + ftpServer().password().toUtf8()), 530);
}

TEST_P(FtpServerSessionTest, ClientMakesFoldersUploadsRenamesAndDeletesBelowTheRoot)
{
    FtpServer& server = ftpServer();
    const QString given = server.write("given.txt", "from the test");
    ControlConnection control = loggedIn(server);

    EXPECT_EQ(control.command("MKD made"), 257);
    EXPECT_EQ(activeTransfer(control, "STOR made/upload.bin", "uploaded bytes").final, 226);
    EXPECT_EQ(contents(server.root() + "/made/upload.bin"), "uploaded bytes");
    EXPECT_EQ(control.command("RNFR given.txt"), 350);
    EXPECT_EQ(control.command("RNTO made/renamed.txt"), 250);
    EXPECT_EQ(control.command("DELE made/upload.bin"), 250);

    EXPECT_FALSE(QFileInfo::exists(given));
    EXPECT_EQ(contents(server.root() + "/made/renamed.txt"), "from the test");
    EXPECT_FALSE(QFileInfo::exists(server.root() + "/made/upload.bin"));
}

TEST_P(FtpServerSessionTest, StoppingLeavesNoProcessAndNoFolder)
{
    ControlConnection control = loggedIn(ftpServer());
    std::vector<pid_t> started = processes::descendantsOf(static_cast<pid_t>(ftpServer().processId()));
    started.push_back(static_cast<pid_t>(ftpServer().processId()));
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
    for (const char* path : {"../outside.txt", "inside/../../outside.txt", "/tmp/outside.txt"})
        EXPECT_THROW(server.write(path, "x"), std::runtime_error) << path;
    EXPECT_EQ(server.mkdir("a/b/../c"), server.root() + "/a/c");
}
