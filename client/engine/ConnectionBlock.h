#pragma once

// The record through which the engine's three threads hand work to each other: the UI thread
// to the control worker through the control block, the control worker to the data worker
// through the data block. The writer fills the fields, then signals the matching event; the
// reader tests the event, then reads the fields. `command` and `status` may be overwritten
// while the other side reads them (Quit does), so they are atomic. The UI thread queues
// commands in the control block under its lock; the control worker takes them one at a time.
// Each connection has a control block of its own, so that nothing of an ended connection
// (a transfer, a flag, a command) reaches the next one.

#include "platform/Certificate.h"
#include "platform/DeviceFile.h"
#include "platform/Event.h"
#include "platform/PageBuffer.h"
#include "platform/Socket.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

class CHostProfile;
class ViewChannel;

enum : std::uint16_t {
    CMD_NONE = 0,
    CMD_QUIT = 1001,
    CMD_CWD = 1002,
    CMD_RETR = 1005,
    CMD_STOR = 1006,
    CMD_RENAME = 1007,   // marker only: a rename exchange runs on the UI thread
    CMD_STOP = 1008,
    CMD_DELETE = 1009,   // marker only, like CMD_RENAME
    CMD_PWD = 1012,
    CMD_LIST = 1013,
    CMD_TYPE = 1014,     // the transfer type of the menu: "TYPE A" or "TYPE I"
    CMD_SYST = 1015,     // the keep-alive probe
};

inline bool IsTransferCommand(std::uint16_t command)
{
    return command == CMD_LIST || command == CMD_RETR || command == CMD_STOR;
}

enum : std::int16_t {
    STATUS_FAILED = 0,
    STATUS_DONE = 1,
    STATUS_LISTENING = 2,
    STATUS_ABANDON = 3,
    STATUS_GO = 4,
};

// The first data port after `port`: past 65535 the count starts again at 1024, the first port
// that a program may listen on without privileges (0 would let the system choose).
inline std::uint16_t FollowingDataPort(std::uint16_t port)
{
    return port == 65535 ? 1024 : static_cast<std::uint16_t>(port + 1);
}

// What a command carries besides its word.
struct CommandRequest {
    // The listing text or the transfer chunk; ownership moves with the request.
    platform::PageBuffer buffer;
    // The remote path or folder of the command, 8-bit, at most 259 bytes; the type letter of
    // CMD_TYPE.
    QByteArray argument;
    // A rename: the new remote path.
    QByteArray newName;
    // The local file of an upload, open for reading; none for an upload of the memory pseudo
    // file "ROM.BIN".
    std::unique_ptr<platform::DeviceFile> file;
    // The local file of a download: a sibling of the target, which it replaces once the
    // download is complete, and which goes with the request otherwise.
    std::unique_ptr<platform::IncomingFile> received;
    // An upload of the memory pseudo file: the first device address of the range.
    std::uint32_t memoryBase = 0;
    // A transfer: the client connects to the server for the data (EPSV or PASV) instead of
    // waiting for the server to connect (PORT or EPRT).
    bool passive = false;
    // Expected size of a download or upload, or the size of the listing buffer; after a
    // listing, the length of its text.
    std::uint64_t length = 0;
};

// How the data connections of an encrypted connection are protected: each is a TLS session
// that resumes the control connection's (servers may insist on that, so that nobody else can
// take over a data connection), checked against the same server name, and, where the server
// does not resume, showing the control connection's certificate.
struct DataProtection {
    QByteArray serverName;
    QByteArray session;       // the control connection's session, to resume
    QByteArray certificate;   // the server's certificate on the control connection, DER
};

// What protects a connection whose login went through TLS: the protocol the handshake agreed
// on, the server's certificate, and whether the data connections are encrypted too.
struct ConnectionSecurity {
    QString protocol;   // "TLS 1.3"
    platform::CertificateFacts certificate;
    bool dataProtected = false;
};

// A command waiting in the control block for the control worker.
struct PostedCommand {
    std::uint16_t command = CMD_NONE;
    CommandRequest request;
};

struct ConnectionBlock {
    ConnectionBlock() = default;
    ConnectionBlock(const ConnectionBlock&) = delete;
    ConnectionBlock& operator=(const ConnectionBlock&) = delete;

    std::uint32_t active = 0;
    std::uint32_t isControl = 0;

    platform::Event commandEvent{platform::ResetMode::Auto};
    platform::Event statusEvent{platform::ResetMode::Auto};
    platform::Event proceedEvent{platform::ResetMode::Auto};
    // Data block only: Stop for the transfer in the data worker's hands. A signal of its own,
    // so that it cannot overwrite the transfer's command before the data worker has read it;
    // cleared when the next transfer is handed over.
    platform::Event stopEvent{platform::ResetMode::Manual};
    // Control block only: signalled from the moment a transfer is asked for until every
    // transfer asked for has ended.
    platform::Event busyEvent{platform::ResetMode::Manual};

    std::atomic<std::int16_t> status{STATUS_FAILED};
    // Data block: the number of the transfer handed over last, and of the transfer that the
    // last report (`status`) is about. The data worker writes the status before its number, so
    // that a reader who checks the number first never takes a late report of an earlier
    // transfer for a report about the transfer in hand.
    std::atomic<std::uint32_t> transfer{0};
    std::atomic<std::uint32_t> reported{0};
    // The last command word written: Quit acts at once, whatever is queued.
    std::atomic<std::uint16_t> command{CMD_NONE};

    // Control block: the FTPPort setting taken at connect. Data block: the data port of the
    // current transfer.
    std::uint16_t port = 0;
    // Control block: the control socket, made and used by the control worker alone.
    // Data block: the listening socket.
    std::shared_ptr<platform::Socket> sock;
    // Control block: the server. Data block: the device's own address (the local address of
    // the control connection) and the data port of the current transfer.
    platform::Endpoint address;

    const CHostProfile* profile = nullptr;   // control block: the open connection's profile
    ViewChannel* view = nullptr;             // control block: where the engine's messages go

    // Control block: guards `pending` and `busyEvent`'s changes, and with them the writing
    // of `command`.
    std::mutex requestLock;
    // Control block: the commands not yet taken, oldest first. Data block: `request` is the
    // transfer in the data worker's hands.
    std::deque<PostedCommand> pending;
    CommandRequest request;
    // Data block: set after an encrypted login once the server has agreed to protect the data
    // (PROT P); none while data goes in the clear.
    std::optional<DataProtection> protection;
    // Control block: set by the control worker after a login through TLS, before it reports
    // the login's end; none for a connection in the clear.
    std::optional<ConnectionSecurity> security;
};
