// The client's TLS session against the scripted server: which name it sends and checks the
// certificate against, what it finds wrong with a certificate, and which protocol versions it
// speaks.

#include "platform/TlsSession.h"
#include "platform/Endpoint.h"
#include "platform/Socket.h"
#include "platform/Stream.h"
#include "support/ScriptedFtpServer.h"
#include "support/TestCertificate.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using platform::TlsSession;

constexpr auto Patience = 10s;

// The next reply line of a connection in the clear; empty when none comes.
QByteArray readLine(platform::Socket& socket)
{
    QByteArray line;
    char byte = 0;
    while (!line.endsWith('\n') && socket.waitReadable(Patience) == platform::Socket::Readiness::Ready
           && socket.receive(&byte, 1) == 1)
        line += byte;
    return line;
}

// A control connection to the server at `address` that has asked for TLS and taken the
// handshake, checking the certificate against `serverName`.
class SecuredConnection {
public:
    SecuredConnection(const ScriptedFtpServer& server, const QByteArray& address, const QByteArray& serverName)
        : m_socket(platform::Socket::tcp(platform::Endpoint::fromLiteral(address, 0)->family()))
    {
        const std::optional<platform::Endpoint> endpoint = platform::Endpoint::fromLiteral(address, server.port());
        if (!m_socket.setTimeouts(Patience) || !m_socket.connect(*endpoint) || !readLine(m_socket).startsWith("220"))
            return;
        const QByteArray auth = "AUTH TLS\r\n";
        if (m_socket.send(auth.constData(), static_cast<std::size_t>(auth.size())) != auth.size()
            || !readLine(m_socket).startsWith("234"))
            return;
        m_stream = std::make_unique<platform::Stream>(m_socket);
        m_result = m_stream->startTls(serverName, {}, Patience, {});
    }

    TlsSession::Result result() const { return m_result; }
    const TlsSession& tls() const { return *m_stream->tls(); }

private:
    platform::Socket m_socket;
    std::unique_ptr<platform::Stream> m_stream;
    TlsSession::Result m_result = TlsSession::Result::Failed;
};

QJsonObject scriptFor(const TestCertificate& certificate, const char* host = "127.0.0.1")
{
    return {{"tls", ScriptedFtpServer::tls(certificate)}, {"host", host}};
}

// A name is sent to say which site is meant, however it begins; an address is not. The
// certificate is checked against the address without the brackets it may be written in.
TEST(TlsSession, SendsTheServerNameOnlyForANameAndChecksAnAddressWithoutBrackets)
{
    struct Case {
        const char* serverName;
        const char* listen;
        const char* altName;
        QByteArray sent; // the name the server heard, "-" for none
    };
    const Case cases[] = {
        {"localhost", "127.0.0.1", "DNS:localhost", "localhost"},
        {"10.0.0.1.example.net", "127.0.0.1", "DNS:10.0.0.1.example.net", "10.0.0.1.example.net"},
        {"127.0.0.1", "127.0.0.1", "IP:127.0.0.1", "-"},
        {"::1", "::1", "IP:::1", "-"},
        {"[::1]", "::1", "IP:::1", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serverName);
        TestCertificate certificate({.altNames = {QString::fromLatin1(c.altName)}});
        const ScriptedFtpServer server(scriptFor(certificate, c.listen));
        const SecuredConnection connection(server, c.listen, c.serverName);
        ASSERT_EQ(connection.result(), TlsSession::Result::Done);
        EXPECT_EQ(server.serverNames(), QList<QByteArray>{c.sent});
        const platform::CertificateFacts facts = connection.tls().peerFacts();
        EXPECT_EQ(facts.sha256, certificate.sha256());
        EXPECT_EQ(facts.problems, unsigned(platform::CertificateSelfSigned));
    }
}

// Each reason the system's check gives, as the person deciding is told it; none for a
// certificate an authority the client trusts vouches for.
TEST(TlsSession, NamesWhatIsWrongWithACertificate)
{
    struct Case {
        const char* what;
        TestCertificate::Options options;
        bool authorityTrusted;
        unsigned problems;
    };
    const Case cases[] = {
        {"self-signed", {}, false, platform::CertificateSelfSigned},
        {"expired",
         {.fromDays = -3, .untilDays = -1},
         false,
         platform::CertificateSelfSigned | platform::CertificateExpired},
        {"not valid yet",
         {.fromDays = 1, .untilDays = 3},
         false,
         platform::CertificateSelfSigned | platform::CertificateNotYetValid},
        {"issued for another name",
         {.commonName = "ftp.example.org", .altNames = {"DNS:ftp.example.org"}},
         false,
         platform::CertificateSelfSigned | platform::CertificateOtherName},
        {"unknown issuer", {.byAuthority = true}, false, platform::CertificateUnknownIssuer},
        {"vouched for", {.byAuthority = true}, true, 0},
        {"vouched for, but for another name",
         {.altNames = {"DNS:ftp.example.org"}, .byAuthority = true},
         true,
         platform::CertificateOtherName},
        {"revoked", {.byAuthority = true, .revoked = true}, true, platform::CertificateRevoked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestCertificate certificate(c.options);
        if (c.authorityTrusted) {
            ASSERT_TRUE(TlsSession::trustAlso(certificate.authority(), certificate.revocations()));
        }
        const ScriptedFtpServer server(scriptFor(certificate));
        const SecuredConnection connection(server, "127.0.0.1", "127.0.0.1");
        ASSERT_EQ(connection.result(), TlsSession::Result::Done);
        EXPECT_EQ(connection.tls().peerFacts().problems, c.problems);
        EXPECT_EQ(connection.tls().trustedBySystem(), c.problems == 0);
    }
}

// TLS 1.2 and newer only, whatever the system's priorities still offer.
TEST(TlsSession, SpeaksNoProtocolOlderThanTls12)
{
    struct Case {
        const char* maxVersion;
        bool done;
        QString protocol;
    };
    const Case cases[] = {
        {"TLSv1", false, {}},
        {"TLSv1_1", false, {}},
        {"TLSv1_2", true, QStringLiteral("TLS 1.2")},
        {"TLSv1_3", true, QStringLiteral("TLS 1.3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxVersion);
        TestCertificate certificate;
        QJsonObject script = scriptFor(certificate);
        QJsonObject tls = script["tls"].toObject();
        tls["maxVersion"] = c.maxVersion;
        script["tls"] = tls;
        const ScriptedFtpServer server(script);
        const SecuredConnection connection(server, "127.0.0.1", "127.0.0.1");
        EXPECT_EQ(connection.result() == TlsSession::Result::Done, c.done);
        if (c.done) {
            EXPECT_EQ(connection.tls().protocolName(), c.protocol);
        }
    }
}

} // namespace
