#pragma once

#include "engine/ConnectionBlock.h"
#include "engine/ControlChannel.h"
#include "engine/DataHandOver.h"
#include "engine/EngineProbe.h"
#include "engine/ReplyDeadline.h"
#include "engine/ServerFeatures.h"
#include "engine/SessionWorker.h"
#include "framework/Settings.h"
#include "platform/Certificate.h"
#include "platform/Event.h"

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class DataWorker;
namespace platform {
class DeviceMemory;
}
class StatusSink;

// The thread that owns one connection's control channel from the connect to the goodbye. It
// connects and logs in, then carries out the commands that the UI thread queues in the control
// block one at a time: it sends a command line over its ControlChannel, reads the server's
// replies itself, hands each to the view (which logs it and learns what it answered) and goes
// on with the next command only once the last one has been answered. A transfer (LIST, RETR,
// STOR) has one owner here, from its request to its end, and reaches the data worker through a
// DataHandOver: the data worker listens while TYPE goes out, PORT, the transfer line, the
// go-ahead, the data, the server's final word; every ending (done, refused, aborted, Stop,
// time-out, a lost connection) goes through settleTransfer(), which leaves the engine idle.
class ControlWorker : public SessionWorker {
public:
    struct Tuning {
        // How long the server may stay silent while the client waits for it (the Timeout
        // setting, which the document puts here at connect): for the greeting, each reply of
        // the login and of the conversation, the final word on a transfer, the keep-alive, the
        // TLS handshake, and the server's data connection after its go-ahead.
        std::chrono::milliseconds silence{std::chrono::seconds(Settings::DefaultTimeout)};
        // Once a wait for the server has lasted this long (from its start, bytes heard meanwhile
        // or not), the status box says that the client waits for it.
        std::chrono::milliseconds waitNotice{3000};
        // A data connection on which nothing moves.
        std::chrono::milliseconds dataStall{60000};
        std::chrono::milliseconds goodbye{2000};
        // The data connections' socket buffers: room for several transfer chunks, so that
        // neither side waits for the other while it reads or writes the disk.
        int dataSocketBuffer = 4 * 1024 * 1024;
        // The most of an upload that waits in its socket for the server's window; the rest waits
        // in the chunk buffer. Bytes queued behind a closed window go out when the server's
        // reads open it, at the server's cost (on loopback the server's read does the sending)
        // and long after they were written; kept short, they go out in the data worker's own
        // time and reach the server while still in the caches. What is in flight is not limited.
        int dataUnsentLimit = 128 * 1024;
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
        // The TLSMode setting at connect; a value it does not know is taken as explicit TLS
        // required.
        std::uint32_t tlsMode = Settings::TlsNone;
        // The UseExtensions setting at connect.
        bool useExtensions = false;
        // Run on the UI thread while the worker waits. Whether this server has spoken TLS before
        // (its refusal of TLS is then an attack, not a plain server), and whether to go on with
        // the certificate the server has shown (`vouched`: the system's trust store vouches for
        // it for this server's name). Without an answer (the document is going) the worker
        // takes no.
        std::function<bool()> spokeTlsBefore;
        std::function<bool(const platform::CertificateFacts&, bool vouched)> trustCertificate;
        EngineProbe* probe = nullptr;
    };

    // `host` is the server's address or name, 8-bit; the control block holds the port, the
    // profile and the view.
    ControlWorker(std::shared_ptr<ConnectionBlock> control, QByteArray host, Links links);
    ControlWorker(const ControlWorker&) = delete;
    ControlWorker& operator=(const ControlWorker&) = delete;
    // Waits for the thread (and its data worker) to end.
    ~ControlWorker() override;

    void start() override;
    void hurry() override;
    bool finished() const override { return m_finished; }

private:
    // What the reply that is due answers.
    enum class Step {
        Command,
        TransferSize,
        TransferModified,
        TransferType,
        TransferPort,
        TransferPassive,
        TransferRestart,
        TransferLine,
        RenameFrom,
        RenameTo
    };
    struct Awaited {
        std::uint16_t command = CMD_NONE;
        Step step = Step::Command;
        QByteArray verb; // the first word of the line sent
        // None while a transfer's data moves: its final word may take as long as the data.
        std::optional<ReplyDeadline> deadline;
    };
    // The server's word on the transfer in progress, and why it ended on this side.
    enum class Verdict { Pending, Confirmed, Refused, Aborted };
    enum class Cause { None, Stopped, TimedOut, Disconnected };
    struct Transfer {
        std::uint16_t command = CMD_NONE;
        bool passive = false;        // the client opens the data connection
        bool plainPassive = false;   // PASV was sent, not EPSV
        bool typed = false;          // TYPE A was accepted, or the transfer needs none
        bool dataReady = false;      // the data worker listens, or has connected to the server
        bool lineSent = false;       // the transfer line has gone out
        bool goAhead = false;        // the server has said 150 (or 125)
        bool dataRunning = true;     // the data worker holds the transfer
        bool machineListing = false; // MLSD was sent, not LIST
        bool relist = false;         // MLSD was not understood: the listing is asked for again with LIST
        bool sizeAsked = false;      // SIZE, MDTM and REST have gone out
        bool modificationAsked = false;
        bool restartAsked = false;
        bool sizeNamed = false; // SIZE told the remote file's size: the download is whole only at it
        std::optional<std::int64_t> remoteModified{}; // what MDTM said, in seconds since 1970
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
    // The handshake and the certificate: after AUTH TLS, or first of all for implicit FTPS.
    LoginResult encryptControl();
    // PBSZ and PROT after an encrypted login, so that the data connections are encrypted too.
    LoginResult protectData();
    // FEAT, and OPTS UTF8 ON where UTF8 is offered, when extensions are asked for.
    void learnFeatures();
    // Sends a line of the login and takes its reply's code; -1 when nothing came.
    int loginExchange(const QByteArray& line, const QByteArray& logged = {});
    // The same, taking the whole reply; empty when nothing came.
    QByteArray loginReply(const QByteArray& line, const QByteArray& logged = {});
    // The next whole reply of the login, logged; empty when the server stayed silent too long,
    // closed the connection or broke the reply bound, or when the attempt was given up.
    QByteArray nextLoginReply();
    bool cancelled();

    // The conversation (ControlWorker.cpp).
    enum class Wake { None, Command, Report, Replies, TimedOut };
    void converse();
    // Waits for a command, the data worker's report, the server's replies or the reply deadline.
    Wake waitForWake();
    void actOn(Wake woke);
    // Stop and Quit act at once: false for Quit.
    bool onPostedControl();
    void takeNextCommand();
    void send(std::uint16_t command, Step step, const QByteArray& line);
    ReplyDeadline replyDeadline() const;
    // The replies that are already there when a command line is about to go out answer
    // nothing: each is logged as it is, and a 421 among them ends the connection.
    void dropStrayReplies();
    void readReplies();
    void answerReplies();
    void onReply(const QByteArray& reply);
    void onFinalReply(const Awaited& answered, const QByteArray& reply, int code);
    static bool refusedCommand(const Awaited& answered, int code);
    void onReplyTimeout();
    void loseConnection(int textId);
    // The same from inside an exchange (a line that could not be sent, a stray 421): the
    // conversation loses the connection when the exchange has returned.
    void loseConnectionLater(int textId);
    void updateBusy();
    void goodbye();

    // The transfer in progress (ControlTransfer.cpp).
    void startTransfer(PostedCommand posted);
    // TYPE A, the data worker, PORT or EPSV: the way for the data, as the mode asks.
    void prepareData();
    void onDataStatus();
    void onTransferReply(Step step, const QByteArray& reply, int code);
    void sendPort();
    void sendPassive();
    void onPassiveReply(const QByteArray& reply, int code);
    // Hands the transfer to the data worker: to listen (active) or to connect (passive).
    void engageDataWorker();
    void sendTransferLine();
    // A download that may resume, or one in binary mode (ControlResume.cpp): the remote file's
    // size and last change where the server tells them, then where it starts; REST before the
    // transfer line.
    void checkRemoteFile();
    void onRemoteFileReply(Step step, const QByteArray& reply);
    void decideResume();
    void onRestartReply(int code);
    // A download that resumed, or whose size SIZE named (`sizeNamed`), arrived at that size.
    bool arrivedWhole(CommandRequest& request, bool sizeNamed);
    void endTransfer(Verdict verdict, Cause cause = Cause::None);
    void stopData();
    void settleTransfer();

    std::shared_ptr<ConnectionBlock> m_control;
    const QByteArray m_host;
    Links m_links;
    StatusSink& m_status;
    ViewChannel* const m_view;

    ControlChannel m_channel{m_view, m_links.probe};
    std::optional<Awaited> m_awaited;
    QByteArray m_renameTo;
    std::optional<Transfer> m_transfer;
    bool m_lost = false;
    std::optional<int> m_lossDue;          // the status text of a loss that loseConnectionLater() asked for
    bool m_extendedPassiveRefused = false; // the server does not know EPSV: PASV from now on
    ServerFeatures m_features;             // what FEAT listed; nothing without extensions
    bool m_machineListingRefused = false;  // MLSD was not understood: LIST from now on

    ConnectionBlock m_data;
    DataHandOver m_handOver{m_data};
    std::unique_ptr<DataWorker> m_dataWorker;
    platform::Event m_hurry{platform::ResetMode::Manual};
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};
