// Whether an encrypted connection may go on with the certificate its server shows: the
// system's trust store vouches for it for the server's name, or the user has trusted it, now
// or before (a pin for the host and port, kept beside the hosts file). A revoked certificate
// is never trusted. A pinned server that shows another certificate may have renewed it, or
// may be someone in the middle: the user decides, No being the default. Every server that
// has spoken TLS in a login is remembered, so that its refusing TLS later ends the connection.

#include "engine/TidewinderDoc.h"
#include "framework/StatusSink.h"
#include "hosts/CertificatePins.h"
#include "resources/StringIds.h"

CertificatePins CTidewinderDoc::LoadPins(bool* damaged) const
{
    QString notice;
    CertificatePins pins = CertificatePins::load(*m_device, m_appFolder, &notice);
    if (!notice.isEmpty())
        m_status->ShowStatus(notice, true);
    if (damaged)
        *damaged = !notice.isEmpty();
    return pins;
}

// `changed` says whether the pins could take what was asked of them.
void CTidewinderDoc::SavePins(const CertificatePins& pins, bool changed) const
{
    if (!changed || !pins.save(*m_device, m_appFolder))
        ShowStatusId(IDS_PINS_NOT_SAVED);
}

// A damaged file has lost what it knew: the server may well have spoken TLS before.
bool CTidewinderDoc::SpokeTlsBefore(const QString& host, std::uint16_t port) const
{
    bool damaged = false;
    const CertificatePins pins = LoadPins(&damaged);
    return damaged || pins.spokeTls(host, port);
}

bool CTidewinderDoc::TrustCertificate(const QString& host, std::uint16_t port, const platform::CertificateFacts& facts,
                                      bool vouched)
{
    if (facts.problems & platform::CertificateRevoked) {
        ShowStatusId(IDS_CERTIFICATE_REVOKED);
        return false;
    }
    if (vouched)
        return true;
    CertificatePins pins = LoadPins();
    if (const std::optional<QByteArray> pinned = pins.find(host, port)) {
        if (*pinned == facts.sha256) {
            if (facts.problems & platform::CertificateExpired)
                ShowStatusId(IDS_TRUSTED_CERTIFICATE_EXPIRED);
            return true;
        }
        if (!m_dialogs.trustChangedCertificate || !m_dialogs.trustChangedCertificate(host, port, *pinned, facts))
            return false;
    } else if (!m_dialogs.trustCertificate || !m_dialogs.trustCertificate(host, port, facts)) {
        return false;
    }
    SavePins(pins, pins.pin(host, port, facts.sha256));
    return true;
}

void CTidewinderDoc::RememberTls()
{
    if (!m_controlBlock->security)
        return;
    const QString& host = m_controlBlock->profile->Address;
    CertificatePins pins = LoadPins();
    if (!pins.spokeTls(host, m_controlBlock->port))
        SavePins(pins, pins.rememberTls(host, m_controlBlock->port));
}

const ConnectionSecurity* CTidewinderDoc::Security() const
{
    return m_connected && m_controlBlock->security ? &*m_controlBlock->security : nullptr;
}
