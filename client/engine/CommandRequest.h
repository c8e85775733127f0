#pragma once

// The commands of a connection, and what each carries besides its word.

#include "platform/DeviceFile.h"
#include "platform/PageBuffer.h"

#include <QByteArray>
#include <cstdint>
#include <memory>

enum : std::uint16_t {
    CMD_NONE = 0,
    CMD_QUIT = 1001,
    CMD_CWD = 1002,
    CMD_RETR = 1005,
    CMD_STOR = 1006,
    CMD_RENAME = 1007, // RNFR, then RNTO when the server is ready for it
    CMD_STOP = 1008,
    CMD_DELETE = 1009,
    CMD_PWD = 1012,
    CMD_LIST = 1013,
    CMD_TYPE = 1014, // the transfer type of the menu: "TYPE A" or "TYPE I"
    CMD_SYST = 1015, // the keep-alive probe
};

inline bool IsTransferCommand(std::uint16_t command)
{
    return command == CMD_LIST || command == CMD_RETR || command == CMD_STOR;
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
    // listing, the length of its text. A download that may resume takes the server's SIZE
    // where it has one.
    std::uint64_t length = 0;
    // A download that resumes: the bytes its partial file already holds, behind which the
    // server starts (REST).
    std::uint64_t offset = 0;
};
