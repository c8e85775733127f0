// Whether an encrypted connection may go on with the certificate its server shows: the
// system's trust store vouches for it for the server's name, or the user has trusted it, now
// or before (a pin for the host and port, kept beside the hosts file). A pinned server that
// shows another certificate is refused with a warning: it may be someone in the middle.

#include "engine/TidewinderDoc.h"
#include "framework/StatusSink.h"
#include "hosts/CertificatePins.h"

bool CTidewinderDoc::IsCertificatePinned(const QString& host, std::uint16_t port) const
{
    return CertificatePins::load(*m_device, m_appFolder).find(host, port).has_value();
}

bool CTidewinderDoc::TrustCertificate(const QString& host, std::uint16_t port,
                                      const platform::CertificateFacts& facts, bool vouched)
{
    if (vouched)
        return true;
    QString notice;
    CertificatePins pins = CertificatePins::load(*m_device, m_appFolder, &notice);
    if (!notice.isEmpty())
        m_status->ShowStatus(notice, true);
    if (const std::optional<QByteArray> pinned = pins.find(host, port)) {
        if (*pinned == facts.sha256)
            return true;
        if (m_dialogs.warnCertificateChanged)
            m_dialogs.warnCertificateChanged(host, port, *pinned, facts);
        return false;
    }
    if (!m_dialogs.trustCertificate || !m_dialogs.trustCertificate(host, port, facts))
        return false;
    pins.pin(host, port, facts.sha256);
    pins.save(*m_device, m_appFolder);
    return true;
}
