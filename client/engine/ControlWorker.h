#pragma once

#include "engine/ConnectionBlock.h"

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class DataWorker;
namespace platform { class DeviceMemory; }
class ReplyReader;
class StatusSink;

// The thread that carries out the commands the UI thread posts in the control block while a
// connection is open: PWD, CWD and QUIT at once, and for LIST, RETR and STOR the active-mode
// sequence (the data worker listens, TYPE, PORT, the transfer line), handing the transfer to
// its data worker and reporting the end to the view. It reads no replies itself but the last
// one after QUIT: the UI thread reads them and hands its verdicts back through the events.
class ControlWorker {
public:
    struct Links {
        StatusSink& status;
        std::atomic<std::uint16_t>& nextDataPort;
        // The device's memory, which an upload of "ROM.BIN" reads, and the platform's switch
        // into kernel mode around each read (none here).
        platform::DeviceMemory& memory;
        int (*kernelModeSwitch)(int);
        // Runs on the UI thread when a reply never came: the connection is then ended there.
        std::function<void()> gaveUp;
        // Runs on the UI thread when a transfer no longer holds the control connection.
        std::function<void()> idle;
    };

    // Takes over the connection that `control` holds now: its socket, reply reader and view.
    ControlWorker(ConnectionBlock& control, Links links);
    ControlWorker(const ControlWorker&) = delete;
    ControlWorker& operator=(const ControlWorker&) = delete;
    // Waits for the thread (and its data worker) to end.
    ~ControlWorker();

    void start();
    // Asks a worker that is saying goodbye not to wait for the server's answer any longer.
    void hurry();
    bool finished() const { return m_finished; }

private:
    enum class Wait { Proceeded, TimedOut, Stopped, Quit };

    void run();
    void onTransferVerdict();
    bool onCommand();
    void onDataStatus();
    bool deferredBehindTransfer(std::uint16_t command);
    // `transferWord` is the transfer line without the request's argument.
    void setUpTransfer(std::uint16_t command, CommandRequest request, const QByteArray& typeLine,
                       const QByteArray& transferWord);
    Wait waitForGoAhead(bool& commandPending);
    void abandonSetUp(Wait reason);
    void sendLine(const QByteArray& line);
    void clearBusy();
    void quit();

    ConnectionBlock& m_control;
    Links m_links;
    std::shared_ptr<platform::Socket> m_socket;
    std::shared_ptr<ReplyReader> m_reader;
    ViewChannel* m_view;
    platform::Ipv4Endpoint m_server;

    ConnectionBlock m_data;
    std::unique_ptr<DataWorker> m_dataWorker;
    // The transfer command in progress (the control block's word may be overwritten by Stop).
    std::uint16_t m_transfer = CMD_NONE;
    std::uint16_t m_deferred = CMD_NONE;   // a transfer waiting for the one in progress
    std::atomic<bool> m_hurry{false};
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};
