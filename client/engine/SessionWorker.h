#pragma once

#include <cstddef>
#include <cstdint>

// The thread that owns one connection from the connect to the goodbye: the FTP control worker
// or the SFTP worker. The document starts it, hands it commands through the connection's
// control block, and keeps it until it has finished saying goodbye.
class SessionWorker {
public:
    enum class LoginResult { LoggedIn, NotResolved, NotConnected, Refused, Cancelled, NotSecured };

    virtual ~SessionWorker() = default;

    virtual void start() = 0;
    // Asks a worker that is saying goodbye not to wait for the server's answer any longer.
    virtual void hurry() = 0;
    virtual bool finished() const = 0;

    // The size of the buffer that a transfer of `command` (CMD_RETR or CMD_STOR) is handed: by
    // default one receive or one upload chunk, large enough that a fast link needs few system
    // calls. Any thread may ask.
    static constexpr std::size_t TransferChunkSize = 1024 * 1024;
    virtual std::size_t transferBufferSize(std::uint16_t /*command*/) const { return TransferChunkSize; }
};
