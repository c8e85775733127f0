// The control worker's first task: find the server, connect and log in, all within reach of
// Stop, Disconnect and Exit, while the window goes on painting.

#include "engine/ControlWorker.h"
#include "engine/ViewChannel.h"
#include "framework/StatusSink.h"
#include "hosts/HostProfile.h"
#include "platform/AnsiCodePage.h"
#include "resources/StringIds.h"

#include <algorithm>

namespace {

constexpr std::chrono::milliseconds CancelCheck{50};
constexpr int TextBytes = 260; // an 8-bit text with its terminator
constexpr int LoggedIn = 230;
constexpr int TlsAccepted = 234;
constexpr int PasswordNeeded = 331;
constexpr int AccountNeeded = 332;
// TCP keep-alive of the control connection. While data moves the control connection carries
// nothing, and home routers and firewalls forget a connection that has been idle for a few
// minutes: the server's final word would then never arrive. A probe after half a minute of
// silence, and one every ten seconds after that, keep it known along the way.
constexpr std::chrono::seconds KeepAliveIdle{30};
constexpr std::chrono::seconds KeepAliveInterval{10};
constexpr int KeepAliveProbes = 6;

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
    const auto answered = std::ranges::find_if(
        servers, [this](const platform::Endpoint& server) { return !cancelled() && connectSocket(server); });
    if (answered == servers.end())
        return cancelled() ? LoginResult::Cancelled : LoginResult::NotConnected;
    m_control->address = *answered;
    const LoginResult login = logIn();
    return login != LoginResult::LoggedIn && cancelled() ? LoginResult::Cancelled : login;
}

// The connect takes the system's usual time, unless Stop or Disconnect comes first.
bool ControlWorker::connectSocket(const platform::Endpoint& server)
{
    m_channel.close();
    auto socket = std::make_shared<platform::Socket>(platform::Socket::tcp(server.family()));
    if (!socket->valid() || !socket->beginConnect(server))
        return false;
    for (;;) {
        if (cancelled())
            return false;
        const auto ready = socket->waitWritable(CancelCheck);
        if (ready == platform::Socket::Readiness::Failed)
            return false;
        if (ready == platform::Socket::Readiness::Ready)
            break;
    }
    m_control->sock = socket;
    m_channel.open(socket);
    // Without keep-alive the connection still works: only a long transfer behind a forgetful
    // router may lose it.
    socket->setKeepAlive(KeepAliveIdle, KeepAliveInterval, KeepAliveProbes);
    return socket->finishConnect() && socket->setTimeouts(m_links.tuning.silence);
}

// Logged in when the server answers PASS with 230, or USER already with 230. The password goes
// only to a server that asks for it (331, or 332): never after a refused USER.
ControlWorker::LoginResult ControlWorker::logIn()
{
    m_status.ShowStatusId(IDS_LOGGING_IN);
    // Implicit FTPS speaks TLS from the first byte: the greeting already comes through it.
    if (m_links.tlsMode == Settings::TlsImplicit) {
        if (const LoginResult secured = encryptControl(); secured != LoginResult::LoggedIn)
            return secured;
    }
    // The greeting is not examined, but a server that has not greeted within the time-out
    // gets no login.
    if (nextLoginReply().isEmpty())
        return LoginResult::Refused;
    if (const LoginResult secured = secureControl(); secured != LoginResult::LoggedIn)
        return secured;
    const CHostProfile& profile = *m_control->profile;
    int code = loginExchange("USER " + platform::wideToAnsi(profile.UserName, TextBytes));
    if (code == PasswordNeeded || code == AccountNeeded) {
        const QByteArray masked = "PASS " + QByteArray(profile.Password.size(), '*');
        code = loginExchange("PASS " + platform::wideToAnsi(profile.Password, TextBytes), masked);
    }
    if (code != LoggedIn)
        return LoginResult::Refused;
    const LoginResult secured = protectData();
    if (secured == LoginResult::LoggedIn)
        learnFeatures();
    return secured;
}

// With TLS asked for, nothing of the login goes out before the server has agreed to TLS, the
// handshake has succeeded and the certificate is trusted: by the system's trust store for the
// server's name, or by the user (a pin for this host and port, or the answer to a question).
ControlWorker::LoginResult ControlWorker::secureControl()
{
    if (m_links.tlsMode == Settings::TlsNone || m_links.tlsMode == Settings::TlsImplicit)
        return LoginResult::LoggedIn;
    const int code = loginExchange("AUTH TLS");
    if (code != TlsAccepted) {
        if (code < 0)
            return LoginResult::Refused;
        // A server that has spoken TLS before: now refusing it looks like someone in the middle
        // who wants the password in the clear.
        const bool spokeTls = m_links.spokeTlsBefore && m_links.spokeTlsBefore();
        if (m_links.tlsMode != Settings::TlsWhenOffered || spokeTls) {
            m_status.ShowStatusId(spokeTls ? IDS_TLS_WITHDRAWN : IDS_TLS_REFUSED);
            return LoginResult::NotSecured;
        }
        m_status.ShowStatusId(IDS_TLS_NOT_OFFERED);
        return LoginResult::LoggedIn;
    }
    // Nothing may follow the 234 in the clear: it would be taken for a reply from inside TLS.
    if (m_channel.holdsUnread()) {
        m_status.ShowStatusId(IDS_TLS_FAILED);
        return LoginResult::NotSecured;
    }
    return encryptControl();
}

// The TLS handshake of the control connection; the certificate trusted by the system's trust
// store for the server's name, or by the user.
ControlWorker::LoginResult ControlWorker::encryptControl()
{
    if (m_channel.stream().startTls(m_host, {}, m_links.tuning.silence, [this] { return cancelled(); })
        != platform::TlsSession::Result::Done) {
        if (!cancelled())
            m_status.ShowStatusId(IDS_TLS_FAILED);
        return LoginResult::NotSecured;
    }
    const platform::TlsSession& tls = *m_channel.stream().tls();
    m_status.ShowStatusId(IDS_CHECKING_CERTIFICATE);
    if (!m_links.trustCertificate || !m_links.trustCertificate(tls.peerFacts(), tls.trustedBySystem())) {
        m_status.ShowStatusId(IDS_CERTIFICATE_REFUSED);
        return LoginResult::NotSecured;
    }
    m_status.ShowStatusId(IDS_LOGGING_IN);
    return LoginResult::LoggedIn;
}

// After an encrypted login the data connections are encrypted too (PBSZ 0, then PROT P). They
// resume the control connection's session, taken now: with TLS 1.3 the server sends what a
// resumption needs only after the handshake, and the login's replies have brought it.
ControlWorker::LoginResult ControlWorker::protectData()
{
    if (!m_channel.stream().tls())
        return LoginResult::LoggedIn;
    const platform::TlsSession& tls = *m_channel.stream().tls();
    const int bufferSize = loginExchange("PBSZ 0");
    const int protection = bufferSize >= 200 && bufferSize < 300 ? loginExchange("PROT P") : -1;
    const bool dataProtected = protection >= 200 && protection < 300;
    m_control->security = ConnectionSecurity{tls.protocolName(), tls.peerFacts(), dataProtected};
    if (dataProtected) {
        m_data.protection = DataProtection{m_host, tls.sessionData(), tls.peerCertificate()};
        m_status.ShowStatusId(IDS_ENCRYPTED);
        return LoginResult::LoggedIn;
    }
    if (m_links.tlsMode != Settings::TlsWhenOffered) {
        m_status.ShowStatusId(IDS_DATA_TLS_FAILED);
        return LoginResult::NotSecured;
    }
    m_status.ShowStatusId(IDS_DATA_IN_THE_CLEAR);
    return LoginResult::LoggedIn;
}

// What the server offers is asked only when extensions are wanted: without them the exchange
// is the plain protocol's. Names are UTF-8 on this side anyway; OPTS UTF8 ON asks a server
// that offers it to take and send them so as well.
void ControlWorker::learnFeatures()
{
    if (!m_links.useExtensions)
        return;
    m_features = ServerFeatures::fromReply(loginReply("FEAT"));
    if (m_features.utf8)
        loginExchange("OPTS UTF8 ON");
}

int ControlWorker::loginExchange(const QByteArray& line, const QByteArray& logged)
{
    return ReplyReader::codeOf(loginReply(line, logged));
}

QByteArray ControlWorker::loginReply(const QByteArray& line, const QByteArray& logged)
{
    // An attempt given up sends nothing more: least of all the password.
    if (cancelled())
        return {};
    // Each line takes the first reply that comes after it: one that came before answers nothing.
    while (m_channel.hasReply())
        m_channel.logReply(m_channel.takeReply());
    if (m_channel.SendLine(line, m_links.tuning.silence, logged) <= 0)
        return {};
    return nextLoginReply();
}

// Stop and Disconnect post to the control block, which wakes the wait.
QByteArray ControlWorker::nextLoginReply()
{
    return m_channel.nextReply(
        replyDeadline(), m_control->commandEvent, [this] { return cancelled(); },
        [this] { m_status.ShowStatusId(IDS_WAITING_FOR_SERVER); });
}

// Stop or Disconnect while connecting ends the attempt.
bool ControlWorker::cancelled()
{
    return m_control->requests.interrupted();
}
