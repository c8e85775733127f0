// The SFTP worker's first task: find the server, connect, agree on the session's keys, have the
// user judge the host key, and only then log in and open the SFTP channel; all within reach of
// Stop, Disconnect and Exit.

#include "engine/SftpWorker.h"

#include "engine/ViewChannel.h"
#include "framework/StatusSink.h"
#include "hosts/HostProfile.h"
#include "platform/AnsiCodePage.h"
#include "platform/Socket.h"
#include "resources/StringIds.h"

namespace {

constexpr int TextBytes = 260; // an 8-bit text with its terminator

} // namespace

// An address is taken as written; a name is looked up, and its addresses are tried in the
// resolver's order until one answers.
SessionWorker::LoginResult SftpWorker::connectAndLogIn()
{
    const std::optional<platform::Endpoint> literal = platform::Endpoint::fromLiteral(m_host, m_control->port);
    const std::vector<platform::Endpoint> servers
        = literal ? std::vector{*literal} : platform::resolve(m_host, m_control->port);
    if (servers.empty())
        return LoginResult::NotResolved;
    for (const platform::Endpoint& server : servers) {
        if (cancelled())
            break;
        if (!connectSocket(server))
            continue;
        m_control->address = server;
        const LoginResult login = openSession();
        return login != LoginResult::LoggedIn && cancelled() ? LoginResult::Cancelled : login;
    }
    return cancelled() ? LoginResult::Cancelled : LoginResult::NotConnected;
}

// The connect takes the system's usual time, unless Stop or Disconnect comes first.
bool SftpWorker::connectSocket(const platform::Endpoint& server)
{
    auto socket = std::make_unique<platform::Socket>(platform::Socket::tcp(server.family()));
    if (!socket->valid() || !socket->beginConnect(server))
        return false;
    platform::Event* const events[] = {&m_control->commandEvent};
    for (;;) {
        if (cancelled())
            return false;
        const int woke = platform::Event::waitAnyOrReady(events, socket->descriptor(), false, true,
                                                         std::chrono::milliseconds::max());
        if (woke == 1)
            break;
    }
    if (!socket->finishConnect())
        return false;
    m_socket = std::move(socket);
    return true;
}

SessionWorker::LoginResult SftpWorker::openSession()
{
    m_session = platform::SshSession::create(
        *m_socket, [this](bool forReading, bool forWriting) { return waitForSocket(forReading, forWriting); });
    if (!m_session) {
        m_status.ShowStatusId(IDS_SSH_FAILED);
        return LoginResult::NotSecured;
    }
    if (const QByteArray known = m_links.knownKeyType ? m_links.knownKeyType() : QByteArray(); !known.isEmpty())
        m_session->preferHostKeyType(known);
    if (m_session->handshake() != Result::Done) {
        if (!cancelled())
            m_status.ShowStatusId(IDS_SSH_FAILED);
        return LoginResult::NotSecured;
    }
    if (const LoginResult checked = checkHostKey(); checked != LoginResult::LoggedIn)
        return checked;

    m_status.ShowStatusId(IDS_LOGGING_IN);
    const CHostProfile& profile = *m_control->profile;
    const QByteArray user = platform::wideToAnsi(profile.UserName, TextBytes);
    logRequest("LOGIN " + user);
    const Result login = m_session->logIn(user, platform::wideToAnsi(profile.Password, TextBytes), m_links.keyFiles);
    if (login == Result::Refused) {
        reply(CMD_NONE, "530 Login refused");
        m_status.ShowStatusId(IDS_LOGIN_REFUSED);
        return LoginResult::Refused;
    }
    if (login != Result::Done)
        return LoginResult::NotConnected;
    const Result opened = m_session->startSftp();
    if (opened == Result::Refused)
        m_status.ShowStatusId(IDS_NO_SFTP);
    if (opened != Result::Done)
        return LoginResult::NotConnected;
    return m_session->realPath(".", m_folder) == Result::Done ? LoginResult::LoggedIn : LoginResult::NotConnected;
}

// The key exchange is done and nothing of the login has gone out: the key is either the one
// trusted for this host and port, or the user trusts it now; a changed key ends the connection.
SessionWorker::LoginResult SftpWorker::checkHostKey()
{
    m_status.ShowStatusId(IDS_CHECKING_HOST_KEY);
    const HostKeyVerdict verdict
        = m_links.checkHostKey ? m_links.checkHostKey(m_session->hostKey()) : HostKeyVerdict::Refused;
    if (verdict == HostKeyVerdict::Trusted)
        return LoginResult::LoggedIn;
    if (!cancelled())
        m_status.ShowStatusId(verdict == HostKeyVerdict::Changed ? IDS_HOST_KEY_CHANGED : IDS_HOST_KEY_REFUSED);
    return LoginResult::NotSecured;
}

// Stop or Disconnect while connecting ends the attempt.
bool SftpWorker::cancelled()
{
    return m_control->requests.interrupted();
}
