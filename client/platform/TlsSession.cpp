/*
 * Drives GnuTLS over a socket it borrows. create() builds a session on credentials shared by the
 * whole process, handshake() then agrees the keys, and after that send() and receive() make one
 * attempt each and leave the waiting to the caller. handshake() and closeWrite() instead pass
 * their GnuTLS call to complete(), which repeats it between short waits. No certificate check is
 * hooked into the handshake: trustedBySystem() and peerFacts() run it on demand through
 * verificationStatus(), once the server's certificate has come.
 */
#include "platform/TlsSession.h"

#include "platform/Endpoint.h"
#include "platform/Socket.h"

#include <QCryptographicHash>

#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// The longest single wait in complete(), and so about the longest a cancellation goes unnoticed
// there.
constexpr std::chrono::milliseconds WaitSlice{50};
// Taken off the system's priorities, which are kept otherwise: protocol versions older than
// TLS 1.2, which the system may still offer.
constexpr char OldVersionsOff[] = "-VERS-SSL3.0:-VERS-TLS1.0:-VERS-TLS1.1";

// One set of credentials for every session: the system's trusted authorities, read once.
gnutls_certificate_credentials_t systemCredentials()
{
    // A function-local static is initialised once even when threads race for it. A failed
    // allocation is kept too: create() and trustAlso() then fail for the rest of the run.
    static const gnutls_certificate_credentials_t credentials = [] {
        gnutls_certificate_credentials_t made = nullptr;
        if (gnutls_certificate_allocate_credentials(&made) != GNUTLS_E_SUCCESS)
            return static_cast<gnutls_certificate_credentials_t>(nullptr);
        gnutls_certificate_set_x509_system_trust(made); // none found leaves only the pins
        return made;
    }();
    return credentials;
}

// A view, not a copy: `bytes` must outlive the datum. The const_cast is there because
// gnutls_datum_t has no const form; the calls given one here only read it.
gnutls_datum_t datumOf(const QByteArray& bytes)
{
    return {reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData())),
            static_cast<unsigned>(bytes.size())};
}

// Codes that mean "call again", not an error: the session keeps its state, and the same call later
// carries on from there.
bool retry(int code)
{
    return code == GNUTLS_E_AGAIN || code == GNUTLS_E_INTERRUPTED;
}

// GnuTLS allocates the text, so it is copied and then released with gnutls_free. A name that
// cannot be read gives an empty string.
QString distinguishedName(gnutls_x509_crt_t certificate, bool issuer)
{
    gnutls_datum_t text{};
    const int result = issuer ? gnutls_x509_crt_get_issuer_dn3(certificate, &text, 0)
                              : gnutls_x509_crt_get_dn3(certificate, &text, 0);
    if (result != GNUTLS_E_SUCCESS)
        return {};
    QString name = QString::fromUtf8(reinterpret_cast<const char*>(text.data), static_cast<qsizetype>(text.size));
    gnutls_free(text.data);
    return name;
}

// What the system's check (GnuTLS's status bits) found, in the words a person is told. The
// validity dates are looked at too: without a known signer the check may end before them.
unsigned problemsOf(unsigned status, bool selfSigned, const CertificateFacts& facts)
{
    if (status == 0)
        return 0;
    const struct {
        unsigned status;
        unsigned problem;
    } named[] = {
        {GNUTLS_CERT_SIGNER_NOT_FOUND, selfSigned ? CertificateSelfSigned : CertificateUnknownIssuer},
        {GNUTLS_CERT_EXPIRED, CertificateExpired},
        {GNUTLS_CERT_NOT_ACTIVATED, CertificateNotYetValid},
        {GNUTLS_CERT_UNEXPECTED_OWNER, CertificateOtherName},
        {GNUTLS_CERT_REVOKED, CertificateRevoked},
        {GNUTLS_CERT_INSECURE_ALGORITHM, CertificateInsecure},
    };
    unsigned problems = 0;
    // GNUTLS_CERT_INVALID accompanies the specific bits and gives no reason itself, so it counts
    // as explained from the start.
    unsigned explained = GNUTLS_CERT_INVALID;
    for (const auto& bit : named) {
        if (status & bit.status)
            problems |= bit.problem;
        explained |= bit.status;
    }
    // A self-signed certificate that ended yesterday may come with only the signer bit set; this
    // adds CertificateExpired to CertificateSelfSigned.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (facts.notAfter.isValid() && facts.notAfter < now)
        problems |= CertificateExpired;
    if (facts.notBefore.isValid() && now < facts.notBefore)
        problems |= CertificateNotYetValid;
    // Catches a status bit the table lacks, and a bare GNUTLS_CERT_INVALID with dates in order: a
    // status other than 0 never yields an empty set of problems.
    if ((status & ~explained) != 0 || problems == 0)
        problems |= CertificateInvalid;
    return problems;
}

} // namespace

// Owns the GnuTLS session, so each early return in create() frees it. The pointer is still null if
// create() stops before gnutls_init. Freeing sends no TLS close; that is closeWrite()'s work.
struct TlsSession::Handle {
    gnutls_session_t session = nullptr;
    ~Handle()
    {
        if (session)
            gnutls_deinit(session);
    }
};

std::unique_ptr<TlsSession> TlsSession::create(Socket& socket, const QByteArray& serverName)
{
    const gnutls_certificate_credentials_t credentials = systemCredentials();
    auto handle = std::make_unique<Handle>();
    // The order matters: priorities and credentials need an initialised session. The socket's
    // non-blocking mode goes with GNUTLS_NONBLOCK, so that calls return GNUTLS_E_AGAIN instead of
    // waiting.
    if (!credentials || !socket.setNonBlocking()
        || gnutls_init(&handle->session, GNUTLS_CLIENT | GNUTLS_NONBLOCK) != GNUTLS_E_SUCCESS
        || gnutls_set_default_priority_append(handle->session, OldVersionsOff, nullptr, 0) != GNUTLS_E_SUCCESS
        || gnutls_credentials_set(handle->session, GNUTLS_CRD_CERTIFICATE, credentials) != GNUTLS_E_SUCCESS)
        return nullptr;
    // An address is no site name: servers take only names as the site meant. Only a text that
    // is an address whole is one: "10.0.0.1.example.net" is a name.
    const std::optional<Endpoint> address = Endpoint::fromLiteral(serverName, 0);
    if (!address
        && gnutls_server_name_set(handle->session, GNUTLS_NAME_DNS, serverName.constData(),
                                  static_cast<std::size_t>(serverName.size()))
               != GNUTLS_E_SUCCESS)
        return nullptr;
    gnutls_transport_set_int(handle->session, socket.descriptor());
    // Plain new, because the constructor is private and std::make_unique cannot reach it.
    return std::unique_ptr<TlsSession>(
        new TlsSession(socket, std::move(handle), address ? address->addressText() : serverName));
}

// Adds to the credentials that all sessions refer to, which is why no session may be in the making
// meanwhile. Both GnuTLS calls return how many entries they took, so 0 counts as failure as much
// as a negative code does.
bool TlsSession::trustAlso(const QByteArray& authorities, const QByteArray& revocations)
{
    const gnutls_certificate_credentials_t credentials = systemCredentials();
    const gnutls_datum_t certificates = datumOf(authorities);
    const gnutls_datum_t revoked = datumOf(revocations);
    return credentials && gnutls_certificate_set_x509_trust_mem(credentials, &certificates, GNUTLS_X509_FMT_PEM) > 0
           && (revocations.isEmpty()
               || gnutls_certificate_set_x509_crl_mem(credentials, &revoked, GNUTLS_X509_FMT_PEM) > 0);
}

TlsSession::TlsSession(Socket& socket, std::unique_ptr<Handle> handle, QByteArray serverName)
    : m_socket(socket)
    , m_handle(std::move(handle))
    , m_serverName(std::move(serverName))
{
}

TlsSession::~TlsSession() = default;

// Has to come before handshake(). The result is not looked at, since resumption is only an offer:
// without it a full handshake takes place, and resumed() tells which it was.
void TlsSession::resumeFrom(const QByteArray& data)
{
    if (!data.isEmpty())
        gnutls_session_set_data(m_handle->session, data.constData(), static_cast<std::size_t>(data.size()));
}

TlsSession::Result TlsSession::handshake(std::chrono::milliseconds timeout, const std::function<bool()>& cancelled)
{
    return complete([this] { return gnutls_handshake(m_handle->session); }, timeout, cancelled);
}

bool TlsSession::resumed() const
{
    return gnutls_session_is_resumed(m_handle->session) != 0;
}

QByteArray TlsSession::sessionData() const
{
    gnutls_datum_t data{};
    if (gnutls_session_get_data2(m_handle->session, &data) != GNUTLS_E_SUCCESS)
        return {};
    QByteArray copy(reinterpret_cast<const char*>(data.data), static_cast<qsizetype>(data.size));
    gnutls_free(data.data);
    return copy;
}

QByteArray TlsSession::peerCertificate() const
{
    unsigned count = 0;
    // The chain belongs to the session, hence the copy below. Its first entry is the server's own
    // certificate.
    const gnutls_datum_t* chain = gnutls_certificate_get_peers(m_handle->session, &count);
    if (!chain || count == 0)
        return {};
    return QByteArray(reinterpret_cast<const char*>(chain[0].data), static_cast<qsizetype>(chain[0].size));
}

CertificateFacts TlsSession::peerFacts() const
{
    CertificateFacts facts;
    const QByteArray der = peerCertificate();
    if (der.isEmpty()) {
        facts.problems = CertificateInvalid;
        return facts;
    }
    // Taken from the raw bytes before parsing, so the fingerprint is there even for a certificate
    // GnuTLS cannot import.
    facts.sha256 = QCryptographicHash::hash(der, QCryptographicHash::Sha256);
    bool selfSigned = false;
    gnutls_x509_crt_t certificate = nullptr;
    if (gnutls_x509_crt_init(&certificate) == GNUTLS_E_SUCCESS) {
        const gnutls_datum_t data = datumOf(der);
        if (gnutls_x509_crt_import(certificate, &data, GNUTLS_X509_FMT_DER) == GNUTLS_E_SUCCESS) {
            facts.subject = distinguishedName(certificate, false);
            facts.issuer = distinguishedName(certificate, true);
            facts.notBefore = QDateTime::fromSecsSinceEpoch(gnutls_x509_crt_get_activation_time(certificate), Qt::UTC);
            facts.notAfter = QDateTime::fromSecsSinceEpoch(gnutls_x509_crt_get_expiration_time(certificate), Qt::UTC);
            // Asks whether the certificate names itself as issuer. It only selects the wording in
            // problemsOf(), not whether the certificate is trusted.
            selfSigned = gnutls_x509_crt_check_issuer(certificate, certificate) != 0;
        }
        gnutls_x509_crt_deinit(certificate);
    }
    // Comes last because problemsOf() reads the dates filled in above.
    facts.problems = problemsOf(verificationStatus(), selfSigned, facts);
    return facts;
}

bool TlsSession::trustedBySystem() const
{
    return verificationStatus() == 0;
}

unsigned TlsSession::verificationStatus() const
{
    unsigned status = 0;
    // The return code says whether the check could run, `status` what it found. A check that could
    // not run is reported as invalid, so it never passes for the 0 that means trusted.
    if (gnutls_certificate_verify_peers3(m_handle->session, m_serverName.constData(), &status) != GNUTLS_E_SUCCESS)
        return GNUTLS_CERT_INVALID;
    return status;
}

QString TlsSession::protocolName() const
{
    // GnuTLS writes "TLS1.3".
    QString name = QString::fromLatin1(gnutls_protocol_get_name(gnutls_protocol_get_version(m_handle->session)));
    // "TLS1.3" becomes "TLS 1.3"; a name without that prefix stays as it is.
    if (name.startsWith(QLatin1String("TLS")) && name.size() > 3)
        name.insert(3, u' ');
    return name;
}

long TlsSession::send(const char* data, std::size_t size)
{
    const ssize_t sent = gnutls_record_send(m_handle->session, data, size);
    if (sent >= 0)
        return static_cast<long>(sent);
    // GnuTLS's own codes stay inside: GNUTLS_E_AGAIN (-28) becomes NotYet (-2), and other errors
    // become -1 with their text in m_lastError.
    return retry(static_cast<int>(sent)) ? NotYet : failed(static_cast<int>(sent));
}

long TlsSession::receive(char* data, std::size_t size)
{
    const ssize_t received = gnutls_record_recv(m_handle->session, data, size);
    if (received >= 0)
        return static_cast<long>(received);
    const int code = static_cast<int>(received);
    // A warning (a renegotiation the client does not take up, say) costs nothing but a retry.
    return retry(code) || !gnutls_error_is_fatal(code) ? NotYet : failed(code);
}

bool TlsSession::hasBuffered() const
{
    // When a record of 16384 bytes is read into a buffer of 4096, 12288 stay here, and polling the
    // socket would not show them.
    return gnutls_record_check_pending(m_handle->session) > 0;
}

bool TlsSession::wantsWrite() const
{
    // GnuTLS reports 1 when it was interrupted while writing, 0 while reading. A handshake does
    // both, so complete() asks before each wait.
    return gnutls_record_get_direction(m_handle->session) == 1;
}

TlsSession::Result TlsSession::closeWrite(std::chrono::milliseconds timeout, const std::function<bool()>& cancelled)
{
    // GNUTLS_SHUT_WR sends the close without waiting for the server's own, which GNUTLS_SHUT_RDWR
    // would do.
    return complete([this] { return gnutls_bye(m_handle->session, GNUTLS_SHUT_WR); }, timeout, cancelled);
}

TlsSession::Result TlsSession::complete(const std::function<int()>& call, std::chrono::milliseconds timeout,
                                        const std::function<bool()>& cancelled)
{
    // One deadline for the whole exchange, on a steady clock that changes to the system time do
    // not move. The call comes before the check, so even a timeout of 0 gets one attempt.
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const int result = call();
        if (result >= 0)
            return Result::Done;
        // Tested first because the retry codes are not fatal either: taken for warnings, they
        // would loop without waiting.
        if (!retry(result)) {
            if (gnutls_error_is_fatal(result)) {
                failed(result);
                return Result::Failed;
            }
            continue; // a warning alert: the exchange goes on
        }
        if (cancelled && cancelled())
            return Result::Cancelled;
        const auto now = Clock::now();
        if (now >= deadline)
            return Result::TimedOut;
        // With 120 ms left the waits are at most 50, 50 and 20 ms. Rounding up turns a remaining
        // 0.4 ms into 1 ms; rounded down to 0, the loop would spin until the deadline.
        const auto slice = std::min(WaitSlice, std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
        const Socket::Readiness ready = wantsWrite() ? m_socket.waitWritable(slice) : m_socket.waitReadable(slice);
        if (ready == Socket::Readiness::Failed)
            return Result::Failed;
    }
}

// Returns -1 so that send() and receive() can pass it straight on; complete() wants only the
// recorded text.
long TlsSession::failed(int code)
{
    m_lastError = QString::fromUtf8(gnutls_strerror(code));
    return -1;
}

} // namespace platform
