#include "engine/SftpWorker.h"

#include "engine/ReplyDeadline.h"
#include "engine/ViewChannel.h"
#include "framework/StatusSink.h"
#include "platform/Socket.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;
using Wait = platform::SshSession::Wait;

// How long a transfer may keep Stop waiting for the answer to the request in flight.
constexpr std::chrono::milliseconds StopGrace{1000};
constexpr int FailedCue = 0;

} // namespace

SftpWorker::SftpWorker(std::shared_ptr<ConnectionBlock> control, QByteArray host, Links links)
    : m_control(std::move(control))
    , m_host(std::move(host))
    , m_links(std::move(links))
    , m_status(m_links.status)
    , m_view(m_control->view)
{
}

SftpWorker::~SftpWorker()
{
    if (m_thread.joinable())
        m_thread.join();
}

void SftpWorker::start()
{
    m_thread = std::thread([this] { run(); });
}

void SftpWorker::hurry()
{
    m_hurry = true;
    m_control->commandEvent.set();
}

void SftpWorker::run()
{
    const LoginResult result = connectAndLogIn();
    m_links.loginEnded(result);
    if (result == LoginResult::LoggedIn) {
        converse();
        goodbye();
    }
    m_control->requests.dropAll();
    m_session.reset();
    m_socket.reset();
    m_finished = true;
}

void SftpWorker::converse()
{
    m_phase = Phase::Request;
    platform::Event* const events[] = {&m_control->commandEvent};
    for (;;) {
        noteInterruption();
        if (m_quit)
            return;
        settleStop();
        if (std::optional<PostedCommand> next = m_control->requests.takeNext()) {
            carryOut(*next);
            continue;
        }
        // Once the connection is lost its socket is not watched: it would be readable for ever.
        const int woke = platform::Event::waitAnyOrReadable(events, m_lost ? -1 : m_socket->descriptor(),
                                                            std::chrono::milliseconds::max());
        if (woke == 1)
            serviceUnasked();
    }
}

void SftpWorker::noteInterruption()
{
    const RequestQueue::Interruption interruption = m_control->requests.takeInterruption();
    m_quit = m_quit || interruption.quit;
    if (interruption.stop && !m_stopSince)
        m_stopSince = Clock::now();
    m_stoppedWaiting += interruption.stopped.size();
}

void SftpWorker::settleStop()
{
    if (!m_stopSince)
        return;
    if (m_stoppedWaiting > 0) {
        m_status.PlayCue(FailedCue);
        m_status.ShowStatusId(IDS_ABORTED);
    }
    m_stopSince.reset();
    m_stoppedWaiting = 0;
    updateBusy(false);
}

void SftpWorker::carryOut(PostedCommand& posted)
{
    if (posted.command == CMD_QUIT)
        m_quit = true;
    // After a loss nothing more is sent: what is still asked for goes unanswered.
    if (m_lost || m_quit)
        return;
    CommandRequest& request = posted.request;
    switch (posted.command) {
    case CMD_PWD:
        sendWorkingFolder(CMD_PWD);
        break;
    case CMD_SYST:
        sendWorkingFolder(CMD_SYST);
        break;
    case CMD_CWD:
        changeFolder(request.argument);
        break;
    case CMD_DELETE:
        remove(request.argument);
        break;
    case CMD_RENAME:
        rename(request.argument, request.newName);
        break;
    case CMD_LIST:
        list();
        break;
    case CMD_RETR:
        download(request);
        break;
    case CMD_STOR:
        upload(request);
        break;
    default:
        break; // SFTP moves every file as it is: a transfer type has nothing to change
    }
}

// Waits for the socket as the session asks. Quit ends every wait; during a transfer, a Stop
// that the server keeps waiting past the grace ends it too; the server's silence past the
// Timeout ends it as a time-out. A goodbye waits only its own short time, unless hurried.
Wait SftpWorker::waitForSocket(bool forReading, bool forWriting)
{
    // Each wait is for the server's next bytes, so its silence counts from the wait's start. A
    // goodbye is short and tells nobody that it waits.
    const bool goodbye = m_phase == Phase::Goodbye;
    const std::chrono::milliseconds silence = goodbye ? m_links.tuning.goodbye : m_links.tuning.silence;
    ReplyDeadline deadline(Clock::now(), silence, goodbye ? silence : m_links.tuning.waitNotice);
    platform::Event* const events[] = {&m_control->commandEvent};
    for (;;) {
        if (waitInterrupted())
            return Wait::Interrupted;
        const auto now = Clock::now();
        if (deadline.expired(now))
            return Wait::TimedOut;
        if (deadline.takeNotice(now))
            m_status.ShowStatusId(IDS_WAITING_FOR_SERVER);
        auto wake = deadline.nextCheck();
        if (m_phase == Phase::Transfer && m_stopSince)
            wake = std::min(wake, *m_stopSince + StopGrace);
        const int woke = platform::Event::waitAnyOrReady(events, m_socket->descriptor(), forReading, forWriting,
                                                         ReplyDeadline::waitUntil(wake, now));
        if (woke == 1)
            return Wait::Ready;
    }
}

bool SftpWorker::waitInterrupted()
{
    switch (m_phase) {
    case Phase::LoggingIn:
        return cancelled();
    case Phase::Request:
        noteInterruption();
        return m_quit;
    case Phase::Transfer:
        noteInterruption();
        return m_quit || (m_stopSince && Clock::now() >= *m_stopSince + StopGrace);
    case Phase::Goodbye:
        return m_hurry;
    }
    return true;
}

void SftpWorker::serviceUnasked()
{
    const Result result = m_session->serviceUnasked();
    if (result == Result::Lost || result == Result::TimedOut)
        loseConnection(IDS_CONNECTION_LOST);
}

void SftpWorker::sendWorkingFolder(std::uint16_t answers)
{
    logRequest("REALPATH " + m_folder);
    QByteArray resolved;
    const Result result = m_session->realPath(m_folder, resolved);
    if (result != Result::Done) {
        fail(result, answers, IDS_REJECTED);
        return;
    }
    m_folder = resolved;
    reply(answers, "257 \"" + resolved + '"');
}

// The folder the view asks for becomes the working folder once the server has said that it is
// one (a link to a folder is one too).
void SftpWorker::changeFolder(const QByteArray& path)
{
    logRequest("STAT " + path);
    platform::SftpEntry entry;
    const Result result = m_session->stat(path, entry);
    if (result != Result::Done) {
        fail(result, CMD_CWD, IDS_REJECTED);
        return;
    }
    if (entry.kind != platform::SftpEntry::Kind::Folder) {
        m_status.ShowStatusId(IDS_REJECTED);
        reply(CMD_CWD, "550 Not a folder");
        return;
    }
    m_folder = path;
    reply(CMD_CWD, "250 " + path);
}

void SftpWorker::remove(const QByteArray& path)
{
    logRequest("REMOVE " + path);
    const Result result = m_session->remove(path);
    if (result != Result::Done) {
        fail(result, CMD_DELETE, IDS_CANNOT_DELETE);
        return;
    }
    m_status.ShowStatusId(IDS_DELETED);
    m_view->Post({WM_FTP_REFRESH_PANE, 1});
}

void SftpWorker::rename(const QByteArray& from, const QByteArray& to)
{
    logRequest("RENAME " + from + ' ' + to);
    const Result result = m_session->rename(from, to);
    if (result != Result::Done) {
        fail(result, CMD_RENAME, IDS_RENAME_DENIED);
        return;
    }
    m_status.ShowStatusId(IDS_RENAMED);
    m_view->Post({WM_FTP_REFRESH_PANE, 1});
}

void SftpWorker::logRequest(const QByteArray& line)
{
    m_view->Post({WM_FTP_SENT, 0, line + "\r\n"});
}

void SftpWorker::reply(std::uint16_t answers, const QByteArray& line)
{
    FtpMessage message(WM_FTP_RECEIVED, 0, line + "\r\n");
    message.answers = answers;
    m_view->Post(std::move(message));
}

// A refusal that names no file or a right the user lacks says so; any other says `refusedText`.
void SftpWorker::fail(Result result, std::uint16_t answers, int refusedText)
{
    if (result == Result::Interrupted)
        return; // Quit: the connection ends anyway
    if (result != Result::Refused) {
        loseConnection(IDS_CONNECTION_LOST);
        return;
    }
    const int refusal = m_session->refusal();
    m_status.ShowStatusId(refusal == platform::SshSession::NoSuchFile         ? IDS_NO_SUCH_FILE
                          : refusal == platform::SshSession::PermissionDenied ? IDS_PERMISSION_DENIED
                                                                              : refusedText);
    reply(answers, "550 " + m_session->refusalText().toUtf8());
}

// The connection can no longer be used: nothing more is sent or read, and the UI thread
// disconnects.
void SftpWorker::loseConnection(int textId)
{
    if (m_lost)
        return;
    m_lost = true;
    m_status.ShowStatusId(textId);
    m_links.connectionLost();
}

void SftpWorker::updateBusy(bool transferInHand)
{
    m_control->requests.settleBusy(transferInHand);
}

void SftpWorker::goodbye()
{
    m_phase = Phase::Goodbye;
    if (!m_lost)
        m_session->goodbye();
}
