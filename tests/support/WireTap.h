#pragma once

#include "support/ChildProcess.h"

#include <QByteArray>
#include <QTemporaryDir>

// A relay between a client and a server on 127.0.0.1 that records every byte crossing it, so
// that a test can see what the client put on the wire (a password in the clear, a command sent
// before AUTH TLS): tests/support/wire_tap.py on Debian's python3. The client connects to
// port() instead of the server's port; each connection is forwarded to 127.0.0.1:`targetPort`
// until both sides have closed. Bytes are recorded before they are passed on, so whatever the
// other side has received is already here. The constructor returns once the tap listens and
// throws std::runtime_error when it does not start; the destructor ends it (it also ends with
// the thread that created it and when this process dies).
//
// Only the connections made to port() pass the tap: in passive mode the client's data
// connections go straight to the server.
//
//     FtpServer server(FtpServerKind::Vsftpd, FtpSecurity::ExplicitTls);
//     WireTap tap(server.port());
//     ... the client connects to tap.port(), logs in and lists a folder ...
//     EXPECT_FALSE(tap.clientToServer().contains(server.password().toUtf8()));
//     EXPECT_TRUE(tap.clientToServerUpToAuth(0).endsWith("AUTH TLS\r\n"));
class WireTap {
public:
    explicit WireTap(quint16 targetPort);
    WireTap(const WireTap&) = delete;
    WireTap& operator=(const WireTap&) = delete;

    quint16 port() const { return m_port; }
    // How many connections the tap has accepted; they are numbered from 0 in that order.
    int connections() const;
    // What the client sent on connection `connection`, and what the server sent there.
    QByteArray clientToServer(int connection) const;
    QByteArray serverToClient(int connection) const;
    // What the client sent on all connections, one after the other.
    QByteArray clientToServer() const;
    // What the client sent on `connection` up to and including its first line starting with
    // "AUTH " (all it sent when there is none): what went before it asked for TLS.
    QByteArray clientToServerUpToAuth(int connection) const;

private:
    QByteArray recorded(const QString& name) const;

    QTemporaryDir m_dir;
    ChildProcess m_process;
    quint16 m_port = 0;
};
