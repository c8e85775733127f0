#pragma once

#include "engine/ConnectionBlock.h"
#include "engine/SessionWorker.h"
#include "engine/TransferProgress.h"
#include "platform/SshSession.h"

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class StatusSink;
namespace platform {
class DeviceMemory;
}

// The thread that owns one SFTP connection from the connect to the goodbye: the TCP connection,
// the SSH session on it (platform::SshSession, which only this thread touches) and its SFTP
// channel. It connects, checks the server's host key with the user before anything of the
// login is sent, logs in, then carries out the commands that the UI thread queues in the
// control block one at a time, feeding the view the same messages as the FTP engine: each
// request as a sent line, each refusal as a red reply with the server's status text, the
// working folder, listings in the Unix long format, transfer reports and refreshes.
//
// SFTP knows no working folder: the worker keeps the one the view has changed to. A download
// is complete only when every byte has arrived, its file is written and the server has
// confirmed the close; its sibling file then replaces the target. Every wait watches the
// command event: Disconnect and Exit end it at once; Stop ends a transfer as soon as the request
// in flight has been answered, or, when the server keeps it waiting past a short grace, ends
// the connection (a request left half done would leave the session out of step). An upload's
// writes under way are answered before its close, as the close is, within the Timeout.
class SftpWorker : public SessionWorker {
public:
    // What the user made of the host key the server showed.
    enum class HostKeyVerdict { Trusted, Refused, Changed };

    struct Tuning {
        // How long the server may stay silent while the worker waits for it (the Timeout
        // setting), after how much silence the status box says so, and how long a goodbye lasts.
        std::chrono::milliseconds silence{20000};
        std::chrono::milliseconds waitNotice{3000};
        std::chrono::milliseconds goodbye{2000};
    };

    struct Links {
        StatusSink& status;
        // The device's memory, which an upload of "ROM.BIN" reads, and the platform's switch
        // into kernel mode around each read (none here).
        platform::DeviceMemory& memory;
        int (*kernelModeSwitch)(int);
        Tuning tuning;
        // Run on the UI thread: the end of the login, and the loss of a connection that was made.
        std::function<void(LoginResult)> loginEnded;
        std::function<void()> connectionLost;
        // Run on the UI thread while the worker waits: the type of the host key known for the
        // server (empty when none), and the user's verdict on the key the server shows. Without
        // an answer (the document is going) the worker takes no known key and Refused.
        std::function<QByteArray()> knownKeyType;
        std::function<HostKeyVerdict(const platform::SshHostKey&)> checkHostKey;
        // The private keys to try, in order, when the profile has no password.
        std::vector<std::string> keyFiles;
    };

    // `host` is the server's address or name, 8-bit; the control block holds the port, the
    // profile and the view.
    SftpWorker(std::shared_ptr<ConnectionBlock> control, QByteArray host, Links links);
    SftpWorker(const SftpWorker&) = delete;
    SftpWorker& operator=(const SftpWorker&) = delete;
    // Waits for the thread to end.
    ~SftpWorker() override;

    void start() override;
    void hurry() override;
    bool finished() const override { return m_finished; }
    // Enough for the requests under way to fill a link with a round trip of some milliseconds.
    std::size_t transferBufferSize(std::uint16_t command) const override;

private:
    // What a wait for the socket may be ended by, besides the socket and the time-out.
    enum class Phase { LoggingIn, Request, Transfer, Goodbye };
    using Result = platform::SshSession::Result;

    void run();

    // Connecting and logging in (SftpLogin.cpp).
    LoginResult connectAndLogIn();
    bool connectSocket(const platform::Endpoint& server);
    LoginResult openSession();
    LoginResult checkHostKey();
    bool cancelled();

    // The conversation (SftpWorker.cpp).
    void converse();
    // Takes Stop and Quit from the queue into the worker's own record of them.
    void noteInterruption();
    // Stop: the transfers it took from the queue end here, unless one in hand reports its own end.
    void settleStop();
    void carryOut(PostedCommand& posted);
    platform::SshSession::Wait waitForSocket(bool forReading, bool forWriting);
    // Whether what the phase watches for has come: Quit, a Stop overdue, a hurried goodbye.
    bool waitInterrupted();
    // What the server sent while nothing was asked (its goodbye, a key exchange).
    void serviceUnasked();
    void sendWorkingFolder(std::uint16_t answers);
    void changeFolder(const QByteArray& path);
    void remove(const QByteArray& path);
    void rename(const QByteArray& from, const QByteArray& to);
    // The request line in the log, green.
    void logRequest(const QByteArray& line);
    // A reply line in the log, and the view's action on it.
    void reply(std::uint16_t answers, const QByteArray& line);
    // A request that did not get Done: a refusal is logged in red with the server's status text
    // and told in the status box (`refusedText`, or what the status says); anything else loses
    // the connection.
    void fail(Result result, std::uint16_t answers, int refusedText);
    void loseConnection(int textId);
    void updateBusy(bool transferInHand);
    void goodbye();

    // Listings and transfers (SftpTransfer.cpp).
    void list();
    void download(CommandRequest& request);
    void upload(CommandRequest& request);
    Result receiveFile(CommandRequest& request, TransferProgress& progress, bool& written);
    Result sendFile(CommandRequest& request, TransferProgress& progress, bool& read);
    Result closeFile(const QByteArray& path, Result transferred);
    void finishTransfer(std::uint16_t command);
    void endTransfer(Result result, std::uint16_t command, bool localFailure);

    std::shared_ptr<ConnectionBlock> m_control;
    const QByteArray m_host;
    Links m_links;
    StatusSink& m_status;
    ViewChannel* const m_view;

    std::unique_ptr<platform::Socket> m_socket;
    std::unique_ptr<platform::SshSession> m_session;
    QByteArray m_folder; // the working folder, absolute
    Phase m_phase = Phase::LoggingIn;
    bool m_lost = false;
    bool m_quit = false;
    // A Stop taken from the queue and not yet acted on: when it came, and how many transfers
    // that had not begun it ended.
    std::optional<std::chrono::steady_clock::time_point> m_stopSince;
    std::size_t m_stoppedWaiting = 0;

    std::atomic<bool> m_hurry{false};
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};
