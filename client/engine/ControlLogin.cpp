// The control worker's first task: find the server, connect and log in, all within reach of
// Stop, Disconnect and Exit, while the window goes on painting.

#include "engine/ControlLine.h"
#include "engine/ControlWorker.h"
#include "engine/ViewChannel.h"
#include "framework/StatusSink.h"
#include "hosts/HostProfile.h"
#include "platform/AnsiCodePage.h"
#include "resources/StringIds.h"

#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds CancelCheck{50};
constexpr std::size_t LoginReceive = 2048;
constexpr int TextBytes = 260;   // an 8-bit text with its terminator
constexpr int LoggedIn = 230;

} // namespace

ControlWorker::LoginResult ControlWorker::connectAndLogIn()
{
    // A text that scans as a dotted address is taken as one, whatever inet_addr makes of it;
    // an IPv6 address is taken as written; a name is looked up, and its addresses are tried
    // in the resolver's order until one answers.
    std::vector<platform::Endpoint> servers;
    if (platform::scansAsDottedQuad(m_host))
        servers.push_back(platform::Endpoint::ipv4(platform::inetAddress(m_host), m_control->port));
    else if (const std::optional<platform::Endpoint> literal = platform::Endpoint::fromLiteral(m_host, m_control->port))
        servers.push_back(*literal);
    else
        servers = platform::resolve(m_host, m_control->port);
    if (servers.empty())
        return LoginResult::NotResolved;
    const auto answered = std::ranges::find_if(servers, [this](const platform::Endpoint& server) {
        return !cancelled() && connectSocket(server);
    });
    if (answered == servers.end())
        return cancelled() ? LoginResult::Cancelled : LoginResult::NotConnected;
    m_control->address = *answered;
    if (!logIn())
        return cancelled() ? LoginResult::Cancelled : LoginResult::Refused;
    return LoginResult::LoggedIn;
}

// The connect takes the system's usual time, unless Stop or Disconnect comes first.
bool ControlWorker::connectSocket(const platform::Endpoint& server)
{
    m_socket = std::make_shared<platform::Socket>(platform::Socket::tcp(server.family()));
    if (!m_socket->valid() || !m_socket->beginConnect(server))
        return false;
    for (;;) {
        if (cancelled())
            return false;
        const auto ready = m_socket->waitWritable(CancelCheck);
        if (ready == platform::Socket::Readiness::Failed)
            return false;
        if (ready == platform::Socket::Readiness::Ready)
            break;
    }
    m_control->sock = m_socket;
    return m_socket->finishConnect() && m_socket->setTimeouts(m_links.tuning.loginReply);
}

// Logged in when the server answers PASS with 230, or USER already with 230 (PASS is then
// not sent).
bool ControlWorker::logIn()
{
    m_status.ShowStatusId(IDS_LOGGING_IN);
    nextLoginReply();   // the greeting
    const CHostProfile& profile = *m_control->profile;
    if (SendLine(*m_socket, m_view, "USER " + platform::wideToAnsi(profile.UserName, TextBytes)) <= 0)
        return false;
    if (ReplyReader::codeOf(nextLoginReply()) == LoggedIn)
        return true;
    const QByteArray masked = "PASS " + QByteArray(profile.Password.size(), '*');
    if (SendLine(*m_socket, m_view, "PASS " + platform::wideToAnsi(profile.Password, TextBytes), masked) <= 0)
        return false;
    return ReplyReader::codeOf(nextLoginReply()) == LoggedIn;
}

QByteArray ControlWorker::nextLoginReply()
{
    const auto deadline = Clock::now() + m_links.tuning.loginReply;
    while (m_loginReplies.empty()) {
        if (cancelled() || m_reader.overflowed() || Clock::now() >= deadline)
            return {};
        if (m_socket->waitReadable(CancelCheck) != platform::Socket::Readiness::Ready)
            continue;
        QByteArray piece(static_cast<qsizetype>(LoginReceive), Qt::Uninitialized);
        const long received = m_socket->receive(piece.data(), LoginReceive);
        if (received <= 0)
            return {};
        for (QByteArray& reply : m_reader.feed(piece.constData(), static_cast<std::size_t>(received))) {
            m_view->Send({WM_FTP_RECEIVED, 0, reply});
            m_loginReplies.push_back(std::move(reply));
        }
    }
    QByteArray reply = std::move(m_loginReplies.front());
    m_loginReplies.pop_front();
    return reply;
}

// Stop or Disconnect while connecting ends the attempt.
bool ControlWorker::cancelled()
{
    const std::lock_guard guard(m_control->requestLock);
    return std::ranges::any_of(m_control->pending, [](const PostedCommand& posted) {
        return posted.command == CMD_QUIT || posted.command == CMD_STOP;
    });
}
