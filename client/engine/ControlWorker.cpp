#include "engine/ControlWorker.h"

#include "engine/ControlLine.h"
#include "engine/DataWorker.h"
#include "engine/ReplyReader.h"
#include "engine/ViewChannel.h"
#include "framework/StatusSink.h"
#include "resources/StringIds.h"

namespace {

constexpr std::chrono::milliseconds ReplyWait{5000};     // for 200 after TYPE and PORT
constexpr std::chrono::milliseconds ListeningWait{5000};   // for the data worker to listen
constexpr std::chrono::milliseconds GoodbyeWait{2000};     // for the reply to QUIT
constexpr std::chrono::milliseconds HurryCheck{50};
constexpr int FailedCue = 0;
constexpr int DoneCue = 1;

} // namespace

ControlWorker::ControlWorker(ConnectionBlock& control, Links links)
    : m_control(control)
    , m_links(std::move(links))
    , m_socket(control.sock)
    , m_reader(control.reader)
    , m_view(control.view)
    , m_server(control.address)
{
}

ControlWorker::~ControlWorker()
{
    if (m_thread.joinable())
        m_thread.join();
}

void ControlWorker::start()
{
    m_data.active = 1;
    m_data.isControl = 0;
    // Data connections go to the address the server already knows us by.
    m_data.address = {m_socket->localEndpoint().value_or(platform::Ipv4Endpoint{}).address,
                      m_links.nextDataPort};
    m_data.port = m_data.address.port;
    m_dataWorker = std::make_unique<DataWorker>(
        m_data, DataWorker::Links{m_links.status, m_links.memory, m_links.kernelModeSwitch}, m_server);
    m_dataWorker->start();
    m_thread = std::thread([this] { run(); });
}

void ControlWorker::hurry()
{
    m_hurry = true;
}

void ControlWorker::run()
{
    platform::Event* const events[] = {&m_control.statusEvent, &m_control.commandEvent,
                                       &m_data.statusEvent};
    for (;;) {
        const int woke = platform::Event::waitAny(events, std::chrono::milliseconds::max());
        if (woke == 0 || m_control.statusEvent.test())
            onTransferVerdict();
        if ((woke == 1 || m_control.commandEvent.test()) && !onCommand())
            break;
        if (woke == 2 || m_data.statusEvent.test())
            onDataStatus();
    }
    quit();
}

void ControlWorker::onTransferVerdict()
{
    const std::int16_t verdict = m_control.status;
    if (verdict == STATUS_ABANDON) {
        m_data.status = STATUS_ABANDON;
        m_data.proceedEvent.set();
    } else if (verdict == STATUS_GO) {
        m_control.busyEvent.set();
        m_data.status = STATUS_GO;
        m_data.proceedEvent.set();
    }
}

bool ControlWorker::onCommand()
{
    std::uint16_t command;
    CommandRequest request;
    {
        // The command word and its request are taken together: the UI thread may be posting
        // the next command meanwhile.
        const std::lock_guard guard(m_control.requestLock);
        command = m_control.command;
        const bool transfer = command == CMD_LIST || command == CMD_RETR || command == CMD_STOR;
        if (transfer && deferredBehindTransfer(command))
            command = CMD_NONE;   // its request waits in the control block
        else
            request = std::exchange(m_control.request, {});
    }
    if (command == CMD_STOP) {
        m_data.command = CMD_STOP;
        m_data.commandEvent.set();
    }
    if (command == CMD_LIST)
        setUpTransfer(CMD_LIST, std::move(request), "TYPE A", "LIST");
    if (command == CMD_RETR)
        setUpTransfer(CMD_RETR, std::move(request), {}, "RETR ");
    if (command == CMD_STOR)
        setUpTransfer(CMD_STOR, std::move(request), {}, "STOR ");
    if (command == CMD_PWD)
        sendLine("PWD");
    if (command == CMD_CWD)
        sendLine("CWD " + request.argument);
    return command != CMD_QUIT;
}

// The end of a transfer. The received listing goes to the view as text of its own, so the
// control block's request may already hold the next command's.
void ControlWorker::onDataStatus()
{
    platform::PageBuffer buffer = std::move(m_data.request.buffer);
    const std::uint16_t transfer = std::exchange(m_transfer, CMD_NONE);
    m_control.transferAnswerDue = false;   // a late answer to it opens nothing
    if (m_data.status == STATUS_DONE) {
        if (transfer == CMD_LIST) {
            m_view->Post({WM_FTP_LISTING, 0,
                          QByteArray(buffer.data(), static_cast<qsizetype>(m_data.request.length)), &m_control});
        } else {
            m_links.status.PlayCue(DoneCue);
            m_view->Post({WM_FTP_TRANSFER_DONE});
            m_view->Post({WM_FTP_REFRESH_PANE, transfer == CMD_STOR ? 1u : 0u});
        }
    } else {
        m_links.status.PlayCue(FailedCue);
        m_links.status.ShowStatusId(IDS_ABORTED);
    }
    buffer.release();
    clearBusy();
    // A transfer asked for meanwhile goes next, unless another command has taken its place.
    if (std::exchange(m_deferred, CMD_NONE) == m_control.command && m_control.command != CMD_NONE)
        m_control.commandEvent.set();
}

// One data connection at a time: a transfer asked for while another runs (a listing after a
// rename's 250 reply, say) waits for its end.
bool ControlWorker::deferredBehindTransfer(std::uint16_t command)
{
    if (m_transfer == CMD_NONE)
        return false;
    m_deferred = command;
    return true;
}

void ControlWorker::clearBusy()
{
    m_control.busyEvent.reset();
    m_links.idle();
}

void ControlWorker::setUpTransfer(std::uint16_t command, CommandRequest request,
                                  const QByteArray& typeLine, const QByteArray& transferWord)
{
    m_control.busyEvent.set();
    m_control.proceedEvent.reset();
    const QByteArray transferLine = transferWord + request.argument;
    m_data.request = std::move(request);
    m_data.command = command;
    m_data.address.port = m_links.nextDataPort;
    m_transfer = command;
    m_data.commandEvent.set();

    if (!m_data.statusEvent.wait(ListeningWait)) {
        m_links.gaveUp();
        return;
    }
    if (m_data.status != STATUS_LISTENING) {
        onDataStatus();   // the data worker could not listen: the transfer failed
        return;
    }
    // Until the server opens the transfer, the UI thread reads the replies again.
    clearBusy();

    bool commandPending = false;
    Wait outcome = Wait::Proceeded;
    if (!typeLine.isEmpty()) {
        sendLine(typeLine);
        outcome = waitForGoAhead(commandPending);
    }
    if (outcome == Wait::Proceeded) {
        const std::uint16_t port = m_data.address.port;
        sendLine("PORT " + m_data.address.commaSeparated() + ',' + QByteArray::number(port / 256)
                 + ',' + QByteArray::number(port % 256));
        outcome = waitForGoAhead(commandPending);
    }
    if (outcome == Wait::Proceeded) {
        m_control.transferAnswerDue = true;
        sendLine(transferLine);
        m_links.nextDataPort = FollowingDataPort(m_data.address.port);
    } else {
        abandonSetUp(outcome);
    }
    if (commandPending)
        m_control.commandEvent.set();
}

ControlWorker::Wait ControlWorker::waitForGoAhead(bool& commandPending)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + ReplyWait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        platform::Event* const both[] = {&m_control.proceedEvent, &m_control.commandEvent};
        // Once a command waits for the main loop, only the go-ahead is waited for.
        const std::span<platform::Event* const> events(both, commandPending ? 1 : 2);
        const int woke = left.count() > 0 ? platform::Event::waitAny(events, left) : -1;
        if (woke == 0)
            return Wait::Proceeded;
        if (woke < 0)
            return Wait::TimedOut;
        const std::uint16_t command = m_control.command;
        if (command == CMD_STOP)
            return Wait::Stopped;
        if (command == CMD_QUIT) {
            commandPending = true;
            return Wait::Quit;
        }
        commandPending = true;   // a folder change or PWD: sent once the set-up is through
    }
}

void ControlWorker::abandonSetUp(Wait reason)
{
    // The data worker still listens: a Stop ends its transfer as failed, anything else
    // abandons it quietly.
    if (reason == Wait::Stopped) {
        m_data.command = CMD_STOP;
        m_data.commandEvent.set();
        return;
    }
    m_data.status = STATUS_ABANDON;
    m_data.proceedEvent.set();
    m_transfer = CMD_NONE;
    if (reason == Wait::TimedOut)
        m_links.gaveUp();
}

void ControlWorker::sendLine(const QByteArray& line)
{
    SendLine(*m_socket, m_view, line);
}

void ControlWorker::quit()
{
    m_data.command = CMD_QUIT;
    m_data.commandEvent.set();
    sendLine("QUIT");
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + GoodbyeWait;
    while (!m_hurry && Clock::now() < deadline) {
        if (m_socket->waitReadable(HurryCheck) == platform::Socket::Readiness::Ready) {
            ReceiveReply(*m_socket, *m_reader, m_view, 2048);
            break;
        }
    }
    m_dataWorker.reset();   // joins it: it ends on CMD_QUIT
    m_socket.reset();
    m_finished = true;
}
