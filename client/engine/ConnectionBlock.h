#pragma once

// The record through which the engine's three threads hand work to each other: the UI thread
// to the control worker through the control block, the control worker to the data worker
// through the data block. The writer fills the fields, then signals the matching event; the
// reader tests the event, then reads the fields. The UI thread posts commands to the control
// block's RequestQueue, from which the control worker takes them one at a time; the control
// worker hands transfers to the data worker through a DataHandOver over the data block.
// Each connection has a control block of its own, so that nothing of an ended connection
// (a transfer, a flag, a command) reaches the next one.

#include "engine/CommandRequest.h"
#include "engine/RequestQueue.h"
#include "platform/Certificate.h"
#include "platform/Event.h"
#include "platform/Socket.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

class CHostProfile;
class ViewChannel;

enum : std::int16_t {
    STATUS_FAILED = 0,
    STATUS_DONE = 1,
    STATUS_LISTENING = 2,
};

// The first data port after `port`: past 65535 the count starts again at 1024, the first port
// that a program may listen on without privileges (0 would let the system choose).
inline std::uint16_t FollowingDataPort(std::uint16_t port)
{
    return port == 65535 ? 1024 : static_cast<std::uint16_t>(port + 1);
}

// How the data connections of an encrypted connection are protected: each is a TLS session
// that resumes the control connection's (servers may insist on that, so that nobody else can
// take over a data connection), checked against the same server name, and, where the server
// does not resume, showing the control connection's certificate.
struct DataProtection {
    QByteArray serverName;
    QByteArray session;     // the control connection's session, to resume
    QByteArray certificate; // the server's certificate on the control connection, DER
};

// What protects a connection whose login went through TLS: the protocol the handshake agreed
// on, the server's certificate, and whether the data connections are encrypted too.
struct ConnectionSecurity {
    QString protocol; // "TLS 1.3"
    platform::CertificateFacts certificate;
    bool dataProtected = false;
};

struct ConnectionBlock {
    ConnectionBlock() = default;
    ConnectionBlock(const ConnectionBlock&) = delete;
    ConnectionBlock& operator=(const ConnectionBlock&) = delete;

    platform::Event commandEvent{platform::ResetMode::Auto};
    platform::Event statusEvent{platform::ResetMode::Auto};
    platform::Event proceedEvent{platform::ResetMode::Auto};
    // Control block only: signalled from the moment a transfer is asked for until every
    // transfer asked for has ended.
    platform::Event busyEvent{platform::ResetMode::Manual};
    // Control block only: the commands that the UI thread posts (signalling `commandEvent`)
    // and that the control worker takes; they set and clear `busyEvent`.
    RequestQueue requests{commandEvent, busyEvent};

    // Data block: the data worker's last report, and the transfer engaged last or CMD_QUIT.
    // Quit may overwrite the command while the data worker reads it, so both are atomic.
    std::atomic<std::int16_t> status{STATUS_FAILED};
    std::atomic<std::uint16_t> command{CMD_NONE};

    // Control block: the FTPPort setting taken at connect.
    std::uint16_t port = 0;
    // Control block: the control socket, made and used by the control worker alone.
    // Data block: the listening socket.
    std::shared_ptr<platform::Socket> sock;
    // Control block: the server. Data block: the device's own address (the local address of
    // the control connection) and the data port of the current transfer.
    platform::Endpoint address;

    // Control block: the connection's own copy of its profile, made at connect, so that the
    // host list may change (or go) while the connection lives.
    std::shared_ptr<const CHostProfile> profile;
    ViewChannel* view = nullptr; // control block: where the engine's messages go

    // Data block: the transfer in the data worker's hands.
    CommandRequest request;
    // Data block: set after an encrypted login once the server has agreed to protect the data
    // (PROT P); none while data goes in the clear.
    std::optional<DataProtection> protection;
    // Control block: set by the control worker after a login through TLS, before it reports
    // the login's end; none for a connection in the clear.
    std::optional<ConnectionSecurity> security;
};
