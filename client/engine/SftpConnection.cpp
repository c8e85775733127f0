// The document's side of an SFTP connection: the worker that owns it, and the host keys the
// user trusts. Trust on first use: a server's first key is shown to the user (No is the
// default), a known key is taken as it is, and a changed key ends the connection; putting the
// new key in place of the old is the user's explicit act, again with No as the default.

#include "engine/TidewinderDoc.h"
#include "engine/ViewChannel.h"
#include "framework/Settings.h"
#include "framework/StatusSink.h"
#include "hosts/KnownHosts.h"
#include "platform/AnsiCodePage.h"
#include "resources/StringIds.h"

namespace {

constexpr int TextBytes = 260; // an 8-bit text with its terminator

} // namespace

bool CTidewinderDoc::StartSftpWorker(const QString& sftpHost)
{
    const unsigned connection = ++m_connections;
    ViewChannel* const view = m_view.get();
    const std::uint16_t port = m_controlBlock->port;
    const SftpWorker::Tuning tuning{m_settings->silenceAllowed(), m_tuning.waitNotice, m_tuning.goodbye};
    m_controlThread = std::make_unique<SftpWorker>(
        m_controlBlock, platform::wideToAnsi(sftpHost, TextBytes),
        SftpWorker::Links{
            .status = *m_status,
            .memory = *m_memory,
            .kernelModeSwitch = KernelModeSwitch,
            .tuning = tuning,
            .loginEnded = LoginEndedCall(connection),
            .connectionLost = ConnectionLostCall(connection),
            .knownKeyType =
                [this, view, sftpHost, port] {
                    QByteArray type;
                    view->CallAndWait([&] { type = KnownHostKeyType(sftpHost, port); });
                    return type;
                },
            .checkHostKey =
                [this, view, sftpHost, port](const platform::SshHostKey& key) {
                    SftpWorker::HostKeyVerdict verdict = SftpWorker::HostKeyVerdict::Refused;
                    view->CallAndWait([&] { verdict = CheckHostKey(sftpHost, port, key); });
                    return verdict;
                },
            .keyFiles = platform::defaultSshKeyFiles(),
        });
    m_controlThread->start();
    return true;
}

KnownHosts CTidewinderDoc::LoadKnownHosts() const
{
    QString notice;
    KnownHosts known = KnownHosts::load(*m_device, m_appFolder, &notice);
    if (!notice.isEmpty())
        m_status->ShowStatus(notice, true);
    return known;
}

QByteArray CTidewinderDoc::KnownHostKeyType(const QString& host, std::uint16_t port) const
{
    const std::optional<platform::SshHostKey> known = LoadKnownHosts().find(host, port);
    return known ? known->type : QByteArray();
}

SftpWorker::HostKeyVerdict CTidewinderDoc::CheckHostKey(const QString& host, std::uint16_t port,
                                                        const platform::SshHostKey& key)
{
    KnownHosts known = LoadKnownHosts();
    const std::optional<platform::SshHostKey> trusted = known.find(host, port);
    if (trusted && *trusted == key)
        return SftpWorker::HostKeyVerdict::Trusted;
    const bool accepted
        = trusted ? m_dialogs.replaceHostKey
                        && m_dialogs.replaceHostKey(host, port, platform::sshFingerprint(trusted->blob), key)
                  : m_dialogs.trustHostKey && m_dialogs.trustHostKey(host, port, key);
    if (accepted && !(known.trust(host, port, key) && known.save(*m_device, m_appFolder)))
        ShowStatusId(IDS_KNOWN_HOSTS_NOT_SAVED);
    if (trusted)
        return SftpWorker::HostKeyVerdict::Changed;
    return accepted ? SftpWorker::HostKeyVerdict::Trusted : SftpWorker::HostKeyVerdict::Refused;
}
