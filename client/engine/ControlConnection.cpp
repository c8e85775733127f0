// The document's control connection: connect, log in, watch and close it. All of it runs on
// the UI thread.

#include "engine/ControlLine.h"
#include "engine/ControlWorker.h"
#include "engine/ReplyReader.h"
#include "resources/StringIds.h"
#include "engine/TidewinderDoc.h"
#include "engine/ViewChannel.h"
#include "framework/Settings.h"
#include "framework/StatusSink.h"
#include "framework/WaitCursor.h"
#include "framework/MessageBoxSeam.h"
#include "platform/AnsiCodePage.h"
#include "resources/StringTable.h"

#include <QSocketNotifier>

namespace {

constexpr std::chrono::milliseconds ControlTimeout{2000};
constexpr int TextBytes = 260;                   // an 8-bit text with its terminator
constexpr std::size_t KeepAliveReceive = 260;
constexpr std::size_t PollReceive = 64 * 1024;   // the most one poll reads of what waits
constexpr int LoggedIn = 230;

} // namespace

bool CTidewinderDoc::ConnectToHost(const CHostProfile& profile)
{
    ConnectionBlock& block = *m_controlBlock;
    block.view = m_view.get();
    block.profile = &profile;
    block.active = 1;
    block.isControl = 1;
    block.port = m_settings->FTPPort;

    const QByteArray host = platform::wideToAnsi(profile.Address, TextBytes);
    std::uint32_t address;
    if (platform::scansAsDottedQuad(host)) {
        address = platform::inetAddress(host);
    } else if (const std::optional<std::uint32_t> found = platform::resolveIPv4(host)) {
        address = *found;
    } else {
        showMessageBox(nullptr, QStringLiteral("Could not resolve hostname"));
        ShowStatusId(IDS_DISCONNECTED);
        return false;
    }
    block.address = {address, block.port};

    auto socket = std::make_shared<platform::Socket>(platform::Socket::tcp());
    const bool connected = [&] {
        const WaitCursor waiting;
        return socket->valid() && socket->setTimeouts(ControlTimeout) && socket->connect(block.address);
    }();
    if (!connected) {
        showMessageBox(nullptr, QStringLiteral("Could not connect"));
        ShowStatusId(IDS_DISCONNECTED);
        return false;
    }
    block.sock = std::move(socket);
    block.reader = std::make_shared<ReplyReader>();
    if (!Login()) {
        block.sock.reset();
        block.reader.reset();
        showMessageBox(nullptr, QStringLiteral("Could not login"));
        ShowStatusId(IDS_DISCONNECTED);
        return false;
    }
    m_connected = 1;
    ++m_connections;
    ShowStatusId(IDS_CONNECTED);
    StartControlWorker();
    WatchControlSocket();
    m_view->Send({WM_FTP_CONNECTED, 0, {}, &block});
    return true;
}

// Logged in when the server answers PASS with 230, or USER already with 230 (PASS is then
// not sent). Each answer is read whole, however many pieces it arrives in.
bool CTidewinderDoc::Login()
{
    ConnectionBlock& block = *m_controlBlock;
    ShowStatusId(IDS_LOGGING_IN);
    const auto receive = [&] {
        return ReplyReader::codeOf(ReceiveWholeReply(*block.sock, *block.reader, m_view.get(), ControlTimeout));
    };
    receive();   // the greeting
    const QByteArray user = platform::wideToAnsi(block.profile->UserName, TextBytes);
    if (SendLine(*block.sock, m_view.get(), "USER " + user) <= 0)
        return false;
    if (receive() == LoggedIn)
        return true;
    const QByteArray password = platform::wideToAnsi(block.profile->Password, TextBytes);
    const QByteArray masked = "PASS " + QByteArray(block.profile->Password.size(), '*');
    if (SendLine(*block.sock, m_view.get(), "PASS " + password, masked) <= 0)
        return false;
    return receive() == LoggedIn;
}

bool CTidewinderDoc::KeepAliveProbe()
{
    ConnectionBlock& block = *m_controlBlock;
    ShowStatusId(IDS_CHECKING_ALIVE);
    if (SendLine(*block.sock, m_view.get(), "SYST") == -1)
        return false;
    return ReceiveReply(*block.sock, *block.reader, m_view.get(), KeepAliveReceive) != -1;
}

void CTidewinderDoc::CheckHostAlive()
{
    if (IsBusy() || !m_connected)
        return;
    if (!KeepAliveProbe()) {
        ShowStatusId(IDS_CONNECTION_LOST);
        ToggleConnection();
    }
}

// Reads what waits on the control connection while no transfer holds it. Runs on timer 3 and
// as soon as the socket has data; while a transfer holds the connection the socket's watch is
// off (it would fire without end), and the control worker wakes it when the transfer is over.
void CTidewinderDoc::PollControlConnection()
{
    if (!m_connected)
        return;
    if (IsBusy()) {
        if (m_replyNotifier)
            m_replyNotifier->setEnabled(false);
        return;
    }
    if (m_replyNotifier)
        m_replyNotifier->setEnabled(true);
    ConnectionBlock& block = *m_controlBlock;
    const long waiting = block.sock->bytesWaiting();
    if (waiting > 0) {
        ReceiveReply(*block.sock, *block.reader, m_view.get(),
                     std::min<std::size_t>(static_cast<std::size_t>(waiting), PollReceive));
        return;
    }
    // Readable with nothing to read: the server has closed the connection.
    if (block.sock->peerClosed()) {
        ShowStatusId(IDS_CONNECTION_LOST);
        ToggleConnection();
    }
}

void CTidewinderDoc::WatchControlSocket()
{
    m_replyNotifier = std::make_unique<QSocketNotifier>(m_controlBlock->sock->descriptor(),
                                                        QSocketNotifier::Read);
    QObject::connect(m_replyNotifier.get(), &QSocketNotifier::activated,
                     [this] { PollControlConnection(); });
}

bool CTidewinderDoc::StartControlWorker()
{
    m_controlBlock->commandEvent.reset();
    if (m_controlThread)
        return true;
    m_controlThread = std::make_unique<ControlWorker>(
        *m_controlBlock,
        ControlWorker::Links{*m_status, NextDataPort, *m_memory, KernelModeSwitch,
                             [this, view = m_view.get(), connection = m_connections] {
                                 view->Call([this, connection] { OnControlWorkerGaveUp(connection); });
                             },
                             [this, view = m_view.get()] { view->Call([this] { PollControlConnection(); }); }});
    m_controlThread->start();
    return true;
}

void CTidewinderDoc::ToggleConnection()
{
    if (m_connected) {
        Disconnect();
        return;
    }
    CHostProfile* host = m_dialogs.chooseHost ? m_dialogs.chooseHost() : nullptr;
    if (!host) {
        ShowStatusId(IDS_CANCELLED);
        return;
    }
    m_status->ShowStatus(loadString(IDS_CONNECTING) + host->FriendlyName + loadString(IDS_PLEASE_WAIT),
                         true);
    ConnectToHost(*host);
}

void CTidewinderDoc::Disconnect()
{
    m_view->Send({WM_FTP_DISCONNECTED});
    ShowStatusId(IDS_DISCONNECTING);
    m_replyNotifier.reset();
    PostCommand(CMD_QUIT);
    RetireControlWorker();
    m_controlBlock->transferAnswerDue = false;
    m_controlBlock->sock.reset();
    m_controlBlock->reader.reset();
    m_connected = 0;
    ShowStatusId(IDS_DISCONNECTED);
}

// The control worker waited in vain for a reply: the connection is ended instead of staying
// half alive.
void CTidewinderDoc::OnControlWorkerGaveUp(unsigned connection)
{
    if (!m_connected || connection != m_connections)
        return;
    ShowStatusId(IDS_CONNECTION_LOST);
    Disconnect();
}

void CTidewinderDoc::RetireControlWorker()
{
    std::erase_if(m_endingWorkers, [](const std::unique_ptr<ControlWorker>& worker) {
        return worker->finished();
    });
    if (m_controlThread)
        m_endingWorkers.push_back(std::move(m_controlThread));
}
