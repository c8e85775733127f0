#include "engine/ControlWorker.h"

#include "engine/DataWorker.h"
#include "engine/ReplyCodes.h"
#include "engine/ViewChannel.h"
#include "framework/StatusSink.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int FailedCue = 0;

} // namespace

ControlWorker::ControlWorker(std::shared_ptr<ConnectionBlock> control, QByteArray host, Links links)
    : m_control(std::move(control))
    , m_host(std::move(host))
    , m_links(std::move(links))
    , m_status(m_links.status)
    , m_view(m_control->view)
{
}

ControlWorker::~ControlWorker()
{
    if (m_thread.joinable())
        m_thread.join();
}

void ControlWorker::start()
{
    m_thread = std::thread([this] { run(); });
}

void ControlWorker::hurry()
{
    m_hurry.set();
}

void ControlWorker::run()
{
    const LoginResult result = connectAndLogIn();
    m_links.loginEnded(result);
    if (result == LoginResult::LoggedIn) {
        m_dataWorker = std::make_unique<DataWorker>(m_data, m_handOver,
                                                    DataWorker::Links{
                                                        .status = m_status,
                                                        .memory = m_links.memory,
                                                        .kernelModeSwitch = m_links.kernelModeSwitch,
                                                        .connectionWait = m_links.tuning.silence,
                                                        .stallWait = m_links.tuning.dataStall,
                                                        .socketBuffer = m_links.tuning.dataSocketBuffer,
                                                        .unsentLimit = m_links.tuning.dataUnsentLimit,
                                                        .probe = m_links.probe,
                                                    },
                                                    m_control->address);
        m_dataWorker->start();
        converse();
        goodbye();
    }
    m_control->requests.dropAll();
    m_channel.close();
    m_finished = true;
}

void ControlWorker::converse()
{
    for (Wake woke = Wake::None;;) {
        {
            // What a round tells the view reaches it in one go once the round has acted on what
            // woke it: the next command line goes out before the UI thread is woken.
            const ViewChannel::HeldPosts held;
            actOn(woke);
            if (!onPostedControl())
                return;
            if (m_lossDue)
                loseConnection(*std::exchange(m_lossDue, std::nullopt));
            if (!m_awaited && !m_transfer && !m_lost)
                takeNextCommand();
        }
        woke = waitForWake();
    }
}

ControlWorker::Wake ControlWorker::waitForWake()
{
    std::chrono::milliseconds wait = std::chrono::milliseconds::max();
    if (m_awaited && m_awaited->deadline)
        wait = ReplyDeadline::waitUntil(m_awaited->deadline->nextCheck(), Clock::now());
    platform::Event* const events[] = {&m_control->commandEvent, &m_handOver.reportEvent()};
    // Once the connection is lost its socket is not watched: it would be readable for ever.
    // Replies already inside the TLS session are read before anything is waited for.
    if (!m_lost && m_channel.hasBuffered())
        return Wake::Replies;
    switch (platform::Event::waitAnyOrReadable(events, m_lost ? -1 : m_channel.descriptor(), wait)) {
    case 0:
        return Wake::Command;
    case 1:
        return Wake::Report;
    case 2:
        return Wake::Replies;
    default:
        return Wake::TimedOut;
    }
}

void ControlWorker::actOn(Wake woke)
{
    switch (woke) {
    case Wake::Report:
        onDataStatus();
        break;
    case Wake::Replies:
        readReplies();
        break;
    case Wake::TimedOut:
        onReplyTimeout();
        break;
    case Wake::None:
    case Wake::Command:
        break;
    }
}

// Stop and Quit do not wait their turn: they are looked for before anything else is done.
bool ControlWorker::onPostedControl()
{
    RequestQueue::Interruption interruption = m_control->requests.takeInterruption();
    if (interruption.quit)
        return false;
    if (interruption.stop) {
        // The end is reported once, for the transfer in progress or for those that never began.
        if (m_transfer) {
            endTransfer(Verdict::Pending, Cause::Stopped);
        } else if (!interruption.stopped.empty()) {
            m_status.PlayCue(FailedCue);
            m_status.ShowStatusId(IDS_ABORTED);
        }
        updateBusy();
    }
    return true;
}

void ControlWorker::takeNextCommand()
{
    std::optional<PostedCommand> taken = m_control->requests.takeNext();
    if (!taken)
        return;
    MarkPoint(m_links.probe, EngineProbe::Point::CommandTaken);
    PostedCommand& next = *taken;
    const QByteArray& argument = next.request.argument;
    switch (next.command) {
    case CMD_PWD:
        send(CMD_PWD, Step::Command, "PWD");
        break;
    case CMD_CWD:
        send(CMD_CWD, Step::Command, "CWD " + argument);
        break;
    case CMD_TYPE:
        send(CMD_TYPE, Step::Command, "TYPE " + argument);
        break;
    case CMD_SYST:
        send(CMD_SYST, Step::Command, "SYST");
        break;
    case CMD_DELETE:
        send(CMD_DELETE, Step::Command, "DELE " + argument);
        break;
    case CMD_RENAME:
        m_renameTo = next.request.newName;
        send(CMD_RENAME, Step::RenameFrom, "RNFR " + argument);
        break;
    case CMD_LIST:
    case CMD_RETR:
    case CMD_STOR:
        startTransfer(std::move(next));
        break;
    default:
        break;
    }
}

// Sends a command line whose reply the conversation then waits for.
void ControlWorker::send(std::uint16_t command, Step step, const QByteArray& line)
{
    dropStrayReplies();
    if (m_lost || m_lossDue)
        return;
    if (m_channel.SendLine(line, m_links.tuning.silence) <= 0) {
        loseConnectionLater(IDS_CONNECTION_LOST);
        return;
    }
    const qsizetype space = line.indexOf(' ');
    m_awaited = Awaited{command, step, space < 0 ? line : line.first(space), replyDeadline()};
}

ReplyDeadline ControlWorker::replyDeadline() const
{
    return ReplyDeadline(Clock::now(), m_links.tuning.silence, m_links.tuning.waitNotice);
}

void ControlWorker::dropStrayReplies()
{
    if (m_lost)
        return;
    const ControlChannel::Received received = m_channel.receiveWaiting();
    if (received != ControlChannel::Received::Bytes)
        loseConnectionLater(received == ControlChannel::Received::Closed ? IDS_CONNECTION_LOST : IDS_REPLY_TOO_LONG);
    while (m_channel.hasReply()) {
        const QByteArray reply = m_channel.takeReply();
        m_channel.logReply(reply);
        if (ReplyReader::codeOf(reply) == ServiceClosing)
            loseConnectionLater(IDS_CONNECTION_LOST);
    }
}

void ControlWorker::readReplies()
{
    using Received = ControlChannel::Received;
    const Received received = m_channel.ReceiveReply();
    if (received == Received::Nothing)
        return;
    if (received == Received::Bytes && m_awaited && m_awaited->deadline)
        m_awaited->deadline->heard(Clock::now());
    answerReplies();
    if (received == Received::Closed)
        loseConnection(IDS_CONNECTION_LOST);
    else if (received == Received::Overflowed)
        loseConnection(IDS_REPLY_TOO_LONG);
}

// The replies in the inbox, oldest first. A reply that sends the next command line makes the
// rest of them stray: they came before that line.
void ControlWorker::answerReplies()
{
    while (m_channel.hasReply() && !m_lost)
        onReply(m_channel.takeReply());
}

// Every reply goes to the view with the command it answers; a preliminary reply (1xx) leaves
// the command waiting for its final one. A reply whose code belongs to another kind of command
// (a 211 to TYPE, a 227 to PORT) is a stray one: it answers nothing, and the command waits on.
void ControlWorker::onReply(const QByteArray& reply)
{
    const int code = ReplyReader::codeOf(reply);
    const bool preliminary = IsPreliminaryReply(code);
    const std::optional<Awaited> answered = m_awaited && CanAnswer(m_awaited->verb, code) ? m_awaited : std::nullopt;
    if (answered && !preliminary)
        m_awaited.reset();
    // A refusal is reported before the view acts on the reply (a refused folder change starts
    // again from the working folder, with a text of its own).
    if (answered && !preliminary && refusedCommand(*answered, code))
        m_status.ShowStatusId(IDS_REJECTED);
    m_channel.logReply(reply, answered ? answered->command : std::uint16_t{CMD_NONE});

    if (code == ServiceClosing) {
        loseConnection(IDS_CONNECTION_LOST);
        return;
    }
    if (!answered)
        return;
    if (preliminary) {
        if (answered->step == Step::TransferLine)
            onTransferReply(Step::TransferLine, reply, code);
        return;
    }
    onFinalReply(*answered, reply, code);
}

void ControlWorker::onFinalReply(const Awaited& answered, const QByteArray& reply, int code)
{
    switch (answered.step) {
    case Step::TransferSize:
    case Step::TransferModified:
    case Step::TransferType:
    case Step::TransferPort:
    case Step::TransferPassive:
    case Step::TransferRestart:
    case Step::TransferLine:
        onTransferReply(answered.step, reply, code);
        return;
    case Step::RenameFrom:
        if (code >= 300 && code < 400)
            send(CMD_RENAME, Step::RenameTo, "RNTO " + m_renameTo);
        else
            m_status.ShowStatusId(IDS_RENAME_DENIED);
        return;
    case Step::RenameTo:
        if (IsPositiveReply(code)) {
            m_status.ShowStatusId(IDS_RENAMED);
            m_view->Post({WM_FTP_REFRESH_PANE, 1});
        }
        return;
    case Step::Command:
        break;
    }
    if (answered.command == CMD_DELETE && IsPositiveReply(code)) {
        m_status.ShowStatusId(IDS_DELETED);
        m_view->Post({WM_FTP_REFRESH_PANE, 1});
    }
}

// A command that the server refused: the red reply is in the log. A transfer's refusal is told
// where the transfer ends; the keep-alive's needs no word (any answer is a sign of life).
bool ControlWorker::refusedCommand(const Awaited& answered, int code)
{
    const bool ownStep
        = answered.step == Step::Command || answered.step == Step::RenameFrom || answered.step == Step::RenameTo;
    return ownStep && code >= 400 && code != ServiceClosing && answered.command != CMD_SYST;
}

// The server has been silent: after a while the user is told that the client waits; when it
// stays silent too long the conversation is out of step, so the connection ends.
void ControlWorker::onReplyTimeout()
{
    if (!m_awaited || !m_awaited->deadline)
        return;
    const auto now = Clock::now();
    if (m_awaited->deadline->expired(now))
        loseConnection(IDS_CONNECTION_LOST);
    else if (m_awaited->deadline->takeNotice(now))
        m_status.ShowStatusId(IDS_WAITING_FOR_SERVER);
}

// The connection can no longer be used: the transfer in progress ends, nothing more is sent or
// read, and the UI thread disconnects.
void ControlWorker::loseConnection(int textId)
{
    if (m_lost)
        return;
    m_lost = true;
    m_awaited.reset();
    if (m_transfer)
        endTransfer(Verdict::Pending, Cause::Disconnected);
    m_status.ShowStatusId(textId);
    m_links.connectionLost();
}

void ControlWorker::loseConnectionLater(int textId)
{
    if (!m_lost && !m_lossDue)
        m_lossDue = textId;
}

// Busy while a transfer runs or waits in the queue. The UI thread sets it when it queues one.
void ControlWorker::updateBusy()
{
    m_control->requests.settleBusy(m_transfer.has_value());
}

void ControlWorker::goodbye()
{
    if (m_transfer) {
        endTransfer(Verdict::Pending, Cause::Disconnected);
        // The data worker gives the transfer back within one of its waits.
        while (m_transfer && m_handOver.reportEvent().wait(m_links.tuning.goodbye))
            onDataStatus();
    }
    m_handOver.quit();
    if (!m_lost && m_channel.SendLine("QUIT", m_links.tuning.goodbye) > 0) {
        const ReplyDeadline deadline(Clock::now(), m_links.tuning.goodbye, m_links.tuning.goodbye);
        m_channel.nextReply(deadline, m_hurry, [this] { return m_hurry.test(); });
    }
    m_dataWorker.reset(); // joins it: it ends on CMD_QUIT
}
