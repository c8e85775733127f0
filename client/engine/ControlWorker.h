#pragma once

#include "engine/ConnectionBlock.h"
#include "engine/ReplyReader.h"
#include "framework/Settings.h"
#include "platform/Certificate.h"
#include "platform/Stream.h"

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class DataWorker;
namespace platform { class DeviceMemory; }
class StatusSink;

// The thread that owns one connection's control channel from the connect to the goodbye. It
// connects and logs in, then carries out the commands that the UI thread queues in the control
// block one at a time: it sends a command line, reads the server's replies itself, hands each
// to the view (which logs it and learns what it answered) and goes on with the next command
// only once the last one has been answered. A transfer (LIST, RETR, STOR) has one owner here,
// from its request to its end: the data worker listens, TYPE and PORT, the transfer line, the
// go-ahead, the data, the server's final word; every ending (done, refused, aborted, Stop,
// time-out, a lost connection) goes through settleTransfer(), which leaves the engine idle.
class ControlWorker {
public:
    enum class LoginResult { LoggedIn, NotResolved, NotConnected, Refused, Cancelled, NotSecured };

    struct Tuning {
        // A reply to a command line (the login's replies have a shorter wait of their own).
        std::chrono::milliseconds reply{5000};
        std::chrono::milliseconds loginReply{2000};
        // The server's final word on a transfer once the data connection has ended.
        std::chrono::milliseconds finalReply{15000};
        // The server's data connection after its go-ahead.
        std::chrono::milliseconds dataConnection{10000};
        // A data connection on which nothing moves.
        std::chrono::milliseconds dataStall{60000};
        std::chrono::milliseconds goodbye{2000};
        // The data connections' socket buffers: room for several transfer chunks, so that
        // neither side waits for the other while it reads or writes the disk.
        int dataSocketBuffer = 4 * 1024 * 1024;
    };

    struct Links {
        StatusSink& status;
        std::atomic<std::uint16_t>& nextDataPort;
        // The device's memory, which an upload of "ROM.BIN" reads, and the platform's switch
        // into kernel mode around each read (none here).
        platform::DeviceMemory& memory;
        int (*kernelModeSwitch)(int);
        Tuning tuning;
        // Run on the UI thread: the end of the login, and the loss of a connection that was
        // made (the server closed it, stopped answering or broke the protocol).
        std::function<void(LoginResult)> loginEnded;
        std::function<void()> connectionLost;
        // The TLSMode setting at connect; a value it does not know is taken as TLS required.
        std::uint32_t tlsMode = Settings::TlsNone;
        // Run on the UI thread while the worker waits. Whether this server has spoken TLS before
        // (its refusal of TLS is then an attack, not a plain server), and whether to go on with
        // the certificate the server has shown (`vouched`: the system's trust store vouches for
        // it for this server's name). Without an answer (the document is going) the worker
        // takes no.
        std::function<bool()> spokeTlsBefore;
        std::function<bool(const platform::CertificateFacts&, bool vouched)> trustCertificate;
    };

    // `host` is the server's address or name, 8-bit; the control block holds the port, the
    // profile and the view.
    ControlWorker(std::shared_ptr<ConnectionBlock> control, QByteArray host, Links links);
    ControlWorker(const ControlWorker&) = delete;
    ControlWorker& operator=(const ControlWorker&) = delete;
    // Waits for the thread (and its data worker) to end.
    ~ControlWorker();

    void start();
    // Asks a worker that is saying goodbye not to wait for the server's answer any longer.
    void hurry();
    bool finished() const { return m_finished; }

private:
    // What the reply that is due answers.
    enum class Step { Command, TransferType, TransferPort, TransferPassive, TransferLine, RenameFrom, RenameTo };
    struct Awaited {
        std::uint16_t command = CMD_NONE;
        Step step = Step::Command;
        // None while a transfer's data moves: its final word may take as long as the data.
        std::optional<std::chrono::steady_clock::time_point> deadline;
    };
    // The server's word on the transfer in progress, and why it ended on this side.
    enum class Verdict { Pending, Confirmed, Refused, Aborted };
    enum class Cause { None, Stopped, TimedOut, Disconnected };
    struct Transfer {
        std::uint16_t command = CMD_NONE;
        bool passive = false;         // the client opens the data connection
        bool plainPassive = false;    // PASV was sent, not EPSV
        bool lineSent = false;        // the transfer line has gone out
        bool goAhead = false;         // the server has said 150 (or 125)
        bool dataRunning = true;      // the data worker holds the transfer
        std::int16_t dataStatus = STATUS_FAILED;
        Verdict verdict = Verdict::Pending;
        Cause cause = Cause::None;
    };

    void run();

    // Connecting and logging in (ControlLogin.cpp).
    LoginResult connectAndLogIn();
    bool connectSocket(const platform::Endpoint& server);
    LoginResult logIn();
    // AUTH TLS, the handshake and the certificate, as the TLS setting asks, before the login.
    LoginResult secureControl();
    // PBSZ and PROT after an encrypted login, so that the data connections are encrypted too.
    LoginResult protectData();
    // Sends a line of the login and takes its reply's code; -1 when nothing came.
    int loginExchange(const QByteArray& line, const QByteArray& logged = {});
    // The next whole reply within the login's wait; empty on time-out, close or cancel.
    QByteArray nextLoginReply();
    bool cancelled();

    // The conversation (ControlWorker.cpp).
    void converse();
    // Stop and Quit act at once: false for Quit.
    bool onPostedControl();
    void takeNextCommand();
    void send(std::uint16_t command, Step step, const QByteArray& line);
    void readReplies();
    void onReply(const QByteArray& reply);
    void onFinalReply(const Awaited& answered, const QByteArray& reply, int code);
    void onReplyTimeout();
    void loseConnection(int textId);
    // Drops the commands not yet taken.
    void dropQueued();
    void updateBusy();
    void goodbye();

    // The transfer in progress (ControlTransfer.cpp).
    void startTransfer(PostedCommand posted);
    void onDataStatus();
    void onTransferReply(Step step, const QByteArray& reply, int code);
    void sendPort();
    void sendPassive();
    void onPassiveReply(const QByteArray& reply, int code);
    // Hands the transfer to the data worker: to listen (active) or to connect (passive).
    void engageDataWorker();
    void sendTransferLine();
    void endTransfer(Verdict verdict, Cause cause = Cause::None);
    void stopData();
    void settleTransfer();

    std::shared_ptr<ConnectionBlock> m_control;
    const QByteArray m_host;
    Links m_links;
    StatusSink& m_status;
    ViewChannel* const m_view;

    std::shared_ptr<platform::Socket> m_socket;
    std::unique_ptr<platform::Stream> m_stream;   // the control connection, in the clear or in TLS
    ReplyReader m_reader;
    std::deque<QByteArray> m_loginReplies;   // replies read during the login, not yet taken
    std::optional<Awaited> m_awaited;
    QByteArray m_renameTo;
    std::optional<Transfer> m_transfer;
    bool m_lost = false;
    bool m_extendedPassiveRefused = false;   // the server does not know EPSV: PASV from now on

    ConnectionBlock m_data;
    std::unique_ptr<DataWorker> m_dataWorker;
    std::atomic<bool> m_hurry{false};
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};
