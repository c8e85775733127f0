#pragma once

#include <QByteArray>
#include <QtGlobal>

// A bare FTP client on POSIX sockets for the tests of the test servers themselves: a control
// connection read reply by reply, and transfers in active or passive mode. Failures of the
// socket calls are reported as test failures (gtest); every read gives up after 10 s.
namespace rawftp {

// A socket with a receive (and accept) time-out, closed with the object.
class Socket {
public:
    explicit Socket(int fd);
    Socket();
    ~Socket();
    Socket(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    int fd() const { return m_fd; }
    void sendAll(const QByteArray& bytes);
    // Everything up to the peer's close (or the time-out).
    QByteArray readToEnd();

private:
    int m_fd;
};

// The control connection to 127.0.0.1:`port`, read reply by reply.
class ControlConnection {
public:
    explicit ControlConnection(quint16 port);

    // The code of the next reply; a multi-line reply runs to its line "code ".
    int reply();
    // The first line of the last reply, with its line end.
    const QByteArray& lastReply() const { return m_lastReply; }
    // Sends `line` with CR LF and returns the code of the reply.
    int command(const QByteArray& line);
    // True when the server has closed the connection (nothing more to read).
    bool closedByServer();

private:
    // The next line with its LF, assembled from however many pieces it came in; empty at the end.
    QByteArray line();

    Socket m_socket;
    QByteArray m_pending;
    QByteArray m_lastReply;
};

enum class DataMode { Active, Passive };

struct Transfer {
    int preliminary = 0;
    int final = 0;
    QByteArray received;
    QByteArray peerAddress; // of the data connection, as seen from here
};

// A transfer: the data connection set up in `mode` (active: we listen on 127.0.0.1 and announce
// it with PORT; passive: PASV, and we connect), then `command`, then `upload` sent or what the
// server sends read, the data connection closed, and the final reply.
Transfer transfer(ControlConnection& control, DataMode mode, const QByteArray& command, const QByteArray& upload = {});

} // namespace rawftp
