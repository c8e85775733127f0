#pragma once

#include "engine/TransferProgress.h"
#include "platform/Socket.h"
#include "platform/Stream.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

class DataHandOver;
class EngineProbe;
struct ConnectionBlock;
namespace platform {
class DeviceMemory;
}
class StatusSink;

// The thread that moves the bytes of one data connection at a time: for each transfer the
// control worker hands over (DataHandOver, over the data block) it listens on the data port (active mode) or
// connects to the port the server named (passive mode), reports that it is ready, waits for
// the go-ahead that follows the server's 150 (or 125), in active mode accepts the server's
// connection (from the server's own address only), and receives a listing or a download, or
// sends an upload, until the transfer is complete, fails or is stopped; on an encrypted
// connection each data connection is a TLS session of its own. It
// gives every transfer back with exactly one report: STATUS_DONE when the data arrived whole
// (the server closed the connection, through TLS with TLS's own close, and a download's file
// was written, flushed and closed without an error) or went out whole, STATUS_FAILED otherwise.
class DataWorker {
public:
    // The most text a listing may have (eight times a listing of 100 000 entries, more than a
    // person could browse); a longer one fails.
    static constexpr std::size_t MaxListing = 64u * 1024 * 1024;
    // How long one wait for the socket lasts before the worker looks for Stop again.
    static constexpr std::chrono::milliseconds CommandCheck{50};

    struct Links {
        StatusSink& status;
        platform::DeviceMemory& memory;
        int (*kernelModeSwitch)(int);
        // How long the server may take to open the data connection after its go-ahead.
        std::chrono::milliseconds connectionWait;
        // How long a data connection may stay still before the transfer fails.
        std::chrono::milliseconds stallWait;
        int socketBuffer; // bytes
        int unsentLimit;  // bytes: the most that waits in the socket for the server's window
        EngineProbe* probe = nullptr;
    };

    DataWorker(ConnectionBlock& data, DataHandOver& handOver, Links links, platform::Endpoint server);
    DataWorker(const DataWorker&) = delete;
    DataWorker& operator=(const DataWorker&) = delete;
    // Waits for the thread; it ends on CMD_QUIT.
    ~DataWorker();

    void start();

private:
    enum class Outcome { Go, Done, Failed, Stopped, Quit };

    void run();
    // One transfer; false when the worker must end.
    bool transfer(std::uint16_t command);
    // Binds the listening socket to the data port, or to the next free one after it.
    bool listen();
    Outcome connectToServer(platform::Socket& connection);
    Outcome waitForGoAhead();
    Outcome accept(platform::Socket& connection);
    // An encrypted connection's data connection: the TLS handshake, resuming the control
    // connection's session, with the control connection's server.
    Outcome secure(platform::Stream& stream);
    Outcome receive(platform::Stream& stream, bool listing);
    Outcome send(platform::Stream& stream);
    Outcome awaitServerClose(platform::Stream& stream);
    Outcome sendAll(platform::Stream& stream, const char* data, std::size_t size);
    bool growListingBuffer(std::size_t total);
    // Stop or Quit, when either has been asked for.
    bool interrupted(Outcome& outcome);
    Outcome waitForSocket(const platform::Socket& socket, bool forWriting, std::chrono::milliseconds wait,
                          int timeoutText);
    void finish(Outcome outcome);

    ConnectionBlock& m_data;
    DataHandOver& m_handOver;
    StatusSink& m_status;
    Links m_links;
    const platform::Endpoint m_server;

    std::optional<TransferProgress> m_progress; // of the transfer in hand
    std::thread m_thread;
};
