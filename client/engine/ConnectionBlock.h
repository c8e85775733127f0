#pragma once

// The record through which the engine's three threads hand work to each other: the UI thread
// to the control worker through the control block, the control worker to the data worker
// through the data block. The writer fills the fields, then signals the matching event; the
// reader tests the event, then reads the fields. `command` and `status` may be overwritten
// while the other side reads them (Stop does), so they are atomic. The UI thread may post the
// next command while the control worker still sets up the last one, so the control block's
// request is filled and taken only under its lock, together with the command word.

#include "platform/Event.h"
#include "platform/PageBuffer.h"
#include "platform/Socket.h"

#include <QByteArray>
#include <QFile>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class CHostProfile;
class ReplyReader;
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
};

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
    // The remote path or folder of the command, 8-bit, at most 259 bytes.
    QByteArray argument;
    // The local file of a download (open for writing) or an upload (open for reading); none
    // for an upload of the memory pseudo file "ROM.BIN".
    std::unique_ptr<QFile> file;
    // A download: the local file that the received file replaces once it is complete (`file`
    // is a sibling in the same folder until then).
    QString target;
    // An upload of the memory pseudo file: the first device address of the range.
    std::uint32_t memoryBase = 0;
    // Expected size of a download or upload, or the size of the listing buffer; after a
    // listing, the length of its text.
    std::uint64_t length = 0;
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
    // Signalled while a data transfer owns the control connection (control block only).
    platform::Event busyEvent{platform::ResetMode::Manual};

    std::atomic<std::int16_t> status{STATUS_FAILED};
    std::atomic<std::uint16_t> command{CMD_NONE};
    // Control block: set from just before a transfer line (LIST, RETR, STOR) goes out until
    // the server's answer to it has been read. The reply handlers go by it rather than by
    // `command`, which a folder change may have overwritten meanwhile.
    std::atomic<bool> transferAnswerDue{false};

    // Control block: the FTPPort setting taken at connect. Data block: the data port of the
    // current transfer.
    std::uint16_t port = 0;
    // Control block: the connected control socket, shared with the control worker of its
    // connection (which closes it after QUIT even when a new connection has begun meanwhile).
    // Data block: the listening socket.
    std::shared_ptr<platform::Socket> sock;
    // Control block: the reply reader of the control connection, shared the same way.
    std::shared_ptr<ReplyReader> reader;
    // Control block: the server. Data block: the device's own address (the local address of
    // the control connection) and the data port of the current transfer.
    platform::Ipv4Endpoint address;

    const CHostProfile* profile = nullptr;   // control block: the open connection's profile
    ViewChannel* view = nullptr;             // control block: where the engine's messages go

    // Control block: guards `request` and, with it, the writing of `command`.
    std::mutex requestLock;
    CommandRequest request;
};
