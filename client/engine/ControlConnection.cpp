// The document's side of the control connection: start a connection, learn how the login
// ended, probe it, end it. The connect, the login and every exchange run on the connection's
// control worker; the UI thread never waits for the server.

#include "engine/ControlWorker.h"
#include "engine/TidewinderDoc.h"
#include "engine/ViewChannel.h"
#include "framework/MessageBoxSeam.h"
#include "framework/Settings.h"
#include "framework/StatusSink.h"
#include "framework/WaitCursor.h"
#include "hosts/SftpAddress.h"
#include "platform/AnsiCodePage.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

namespace {

constexpr int TextBytes = 260; // an 8-bit text with its terminator

} // namespace

// Starts connecting to `profile`; the login ends in OnLoginEnded. False when no connection
// could be started.
bool CTidewinderDoc::ConnectToHost(const CHostProfile& profile)
{
    // A connection still open or being made ends first. Its worker is never waited for here:
    // it may itself be waiting for this thread, to hand the view a reply.
    if (m_connected || m_connecting)
        Disconnect();
    // An address written "sftp://..." is an SFTP host, with a port of its own.
    const std::optional<SftpAddress> sftp = ParseSftpAddress(profile.Address);
    if (IsSftpAddress(profile.Address) && !sftp) {
        ShowStatusId(IDS_BAD_SFTP_ADDRESS);
        return false;
    }
    auto block = std::make_shared<ConnectionBlock>();
    block->view = m_view.get();
    block->profile = std::make_shared<const CHostProfile>(profile);
    block->port = sftp ? sftp->port : m_settings->FTPPort;
    m_controlBlock = std::move(block);
    m_connecting = true;
    m_connectCursor.emplace();
    return sftp ? StartSftpWorker(sftp->host) : StartControlWorker();
}

void CTidewinderDoc::OnLoginEnded(unsigned connection, SessionWorker::LoginResult result)
{
    if (!m_connecting || connection != m_connections)
        return; // an attempt that was given up meanwhile
    m_connecting = false;
    m_connectCursor.reset();
    if (result == ControlWorker::LoginResult::LoggedIn) {
        m_connected = 1;
        RememberTls();
        ShowStatusId(IDS_CONNECTED);
        m_view->Send({WM_FTP_CONNECTED, 0, {}, m_controlBlock.get()});
        return;
    }
    RetireControlWorker();
    switch (result) {
    case ControlWorker::LoginResult::NotResolved:
        showMessageBox(nullptr, QStringLiteral("Could not resolve hostname"));
        break;
    case ControlWorker::LoginResult::NotConnected:
        showMessageBox(nullptr, QStringLiteral("Could not connect"));
        break;
    case ControlWorker::LoginResult::Refused:
        showMessageBox(nullptr, QStringLiteral("Could not login"));
        break;
    default:
        break;
    }
    ShowStatusId(IDS_DISCONNECTED);
}

// Sends the server a harmless command; a server that does not answer in time loses the
// connection (status text 139) through the control worker.
bool CTidewinderDoc::KeepAliveProbe()
{
    ShowStatusId(IDS_CHECKING_ALIVE);
    PostCommand(CMD_SYST);
    return true;
}

void CTidewinderDoc::CheckHostAlive()
{
    if (IsBusy() || !m_connected)
        return;
    KeepAliveProbe();
}

bool CTidewinderDoc::StartControlWorker()
{
    const unsigned connection = ++m_connections;
    ViewChannel* const view = m_view.get();
    const QString host = m_controlBlock->profile->Address;
    const std::uint16_t port = m_controlBlock->port;
    ControlWorker::Tuning tuning = m_tuning;
    tuning.silence = m_settings->silenceAllowed();
    m_controlThread = std::make_unique<ControlWorker>(
        m_controlBlock, platform::wideToAnsi(host, TextBytes),
        ControlWorker::Links{
            .status = *m_status,
            .nextDataPort = NextDataPort,
            .memory = *m_memory,
            .kernelModeSwitch = KernelModeSwitch,
            .tuning = tuning,
            .loginEnded = LoginEndedCall(connection),
            .connectionLost = ConnectionLostCall(connection),
            .tlsMode = m_settings->TLSMode,
            .useExtensions = m_settings->UseExtensions != 0,
            .spokeTlsBefore =
                [this, view, host, port] {
                    bool spokeTls = false;
                    view->CallAndWait([&] { spokeTls = SpokeTlsBefore(host, port); });
                    return spokeTls;
                },
            .trustCertificate =
                [this, view, host, port](const platform::CertificateFacts& facts, bool vouched) {
                    bool trusted = false;
                    view->CallAndWait([&] { trusted = TrustCertificate(host, port, facts, vouched); });
                    return trusted;
                },
            .probe = m_probe,
        });
    m_controlThread->start();
    return true;
}

std::function<void(SessionWorker::LoginResult)> CTidewinderDoc::LoginEndedCall(unsigned connection)
{
    ViewChannel* const view = m_view.get();
    return [this, view, connection](SessionWorker::LoginResult result) {
        view->Call([this, connection, result] { OnLoginEnded(connection, result); });
    };
}

std::function<void()> CTidewinderDoc::ConnectionLostCall(unsigned connection)
{
    ViewChannel* const view = m_view.get();
    return [this, view, connection] { view->Call([this, connection] { OnConnectionLost(connection); }); };
}

void CTidewinderDoc::ToggleConnection()
{
    if (m_connected || m_connecting) {
        Disconnect();
        return;
    }
    CHostProfile* host = m_dialogs.chooseHost ? m_dialogs.chooseHost() : nullptr;
    if (!host) {
        ShowStatusId(IDS_CANCELLED);
        return;
    }
    m_status->ShowStatus(loadString(IDS_CONNECTING) + host->FriendlyName + loadString(IDS_PLEASE_WAIT), true);
    ConnectToHost(*host);
}

// Ends the connection, or the attempt to make one. The worker says goodbye by itself; the next
// connection starts from a control block of its own.
void CTidewinderDoc::Disconnect()
{
    if (m_connecting) {
        m_connecting = false;
        m_connectCursor.reset();
        PostCommand(CMD_QUIT);
        RetireControlWorker();
        ShowStatusId(IDS_CANCELLED);
        return;
    }
    m_view->Send({WM_FTP_DISCONNECTED});
    ShowStatusId(IDS_DISCONNECTING);
    PostCommand(CMD_QUIT);
    RetireControlWorker();
    m_connected = 0;
    ShowStatusId(IDS_DISCONNECTED);
}

// The server closed the connection, stopped answering or broke the protocol; the worker has
// said why.
void CTidewinderDoc::OnConnectionLost(unsigned connection)
{
    if (m_connected && connection == m_connections)
        Disconnect();
}

void CTidewinderDoc::RetireControlWorker()
{
    std::erase_if(m_endingWorkers, [](const std::unique_ptr<SessionWorker>& worker) { return worker->finished(); });
    if (m_controlThread)
        m_endingWorkers.push_back(std::move(m_controlThread));
    m_controlBlock = std::make_shared<ConnectionBlock>();
}
