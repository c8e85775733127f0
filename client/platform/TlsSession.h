#pragma once

#include "platform/Certificate.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

class Socket;

// The client's side of a TLS session (GnuTLS) on a connected TCP socket: the handshake, the
// server's certificate, resumption of an earlier session, and reads and writes of the
// plaintext that never wait. It speaks TLS 1.2 or newer, with the system's priorities
// otherwise. The socket stays its owner's and must outlive the session; the
// session puts it into non-blocking mode, so that whoever waits for it (poll) stays in reach
// of Stop, and asks hasBuffered() first: plaintext may wait inside the session while the
// socket has nothing more.
class TlsSession {
public:
    // What a read or write returns when the socket must first become ready (see wantsWrite()).
    static constexpr long NotYet = -2;

    enum class Result { Done, Failed, Cancelled, TimedOut };

    // A session for `socket` that will check the certificate against `serverName`: a host name,
    // also sent to the server to say which site is meant, or an address (IPv6 also in
    // brackets), which is not. None when the library cannot set one up.
    static std::unique_ptr<TlsSession> create(Socket& socket, const QByteArray& serverName);
    // Authorities, and their lists of revoked certificates (both PEM), that vouch for servers
    // besides the system's trust store in every session from now on; call it while no session
    // is being made. The program trusts the system's store alone: tests stand in a public
    // authority of their own with this. False when the library does not take them.
    static bool trustAlso(const QByteArray& authorities, const QByteArray& revocations);
    ~TlsSession();
    TlsSession(const TlsSession&) = delete;
    TlsSession& operator=(const TlsSession&) = delete;

    // Offers the server the session of `data` (sessionData() of another connection to it).
    void resumeFrom(const QByteArray& data);
    // The handshake, within `timeout`; `cancelled` is asked between waits of at most 50 ms.
    Result handshake(std::chrono::milliseconds timeout, const std::function<bool()>& cancelled);
    bool resumed() const;
    // What another connection needs to resume this session. With TLS 1.3 the server sends it
    // after the handshake, with the first records: take it once a reply has been read.
    QByteArray sessionData() const;

    // The server's own certificate in DER form, and what a person is shown of it, with what the
    // system's check of it for the server name found wrong.
    QByteArray peerCertificate() const;
    CertificateFacts peerFacts() const;
    // True when the system's trust store vouches for the certificate for the server name.
    bool trustedBySystem() const;
    // The protocol the handshake agreed on, as people write it: "TLS 1.3".
    QString protocolName() const;

    // Writes what goes now (at most one record): the count taken, NotYet or -1. After NotYet
    // the same bytes must be offered again.
    long send(const char* data, std::size_t size);
    // Reads plaintext: a count, 0 when the server closed the session with TLS's own close,
    // NotYet, or -1 on an error (a connection closed without that close is one).
    long receive(char* data, std::size_t size);
    bool hasBuffered() const;
    // True when the last NotYet waits for the socket to take more, not to bring more.
    bool wantsWrite() const;
    // Sends TLS's close for this side, within `timeout`: the server then knows that nothing
    // was cut off. Reading stays possible.
    Result closeWrite(std::chrono::milliseconds timeout, const std::function<bool()>& cancelled);

    // The library's words for the last failure, for the log.
    QString lastError() const { return m_lastError; }

private:
    struct Handle;
    TlsSession(Socket& socket, std::unique_ptr<Handle> handle, QByteArray serverName);
    // Repeats a call that returns NotYet until it is done, waiting for the socket between.
    Result complete(const std::function<int()>& call, std::chrono::milliseconds timeout,
                    const std::function<bool()>& cancelled);
    long failed(int code);
    // The system's check of the server's certificate for the server name: GnuTLS's status bits.
    unsigned verificationStatus() const;

    Socket& m_socket;
    std::unique_ptr<Handle> m_handle;
    QByteArray m_serverName; // as the certificate names it: an address without brackets
    QString m_lastError;
};

} // namespace platform
