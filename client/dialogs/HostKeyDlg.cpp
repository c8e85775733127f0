/*
 * Asks whether to trust a server's SSH host key, in one of two forms chosen by whether a
 * fingerprint trusted earlier is given. Both ways of asking go through askToReplaceHostKey(),
 * which fills the dialog's fields and runs it; on first show, initDialog() turns the fields into
 * texts and shows or hides the old fingerprint. The answer is only returned: nothing here stores
 * the key.
 */
#include "dialogs/HostKeyDlg.h"

#include "dialogs/DialogParts.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include <initializer_list>

namespace {

// Characters of a fingerprint per line, so that it fits the screen in Courier.
constexpr qsizetype kFingerprintLine = 25;

} // namespace

QString fingerprintInLines(const QString& fingerprint)
{
    // mid() stops at the end of the text, so the last line may be shorter: 60 characters give
    // lines of 25, 25 and 10. An empty fingerprint gives an empty string.
    QStringList lines;
    for (qsizetype at = 0; at < fingerprint.size(); at += kFingerprintLine)
        lines << fingerprint.mid(at, kFingerprintLine);
    return lines.join(u'\n');
}

CHostKeyDlg::CHostKeyDlg(QWidget* parent)
    : CHandheldDialog(QStringLiteral("Server Host Key"), parent)
    , m_intro(dialog_parts::wrappedLabel(this))
    , m_server(dialog_parts::wrappedLabel(this))
    , m_knownCaption(new QLabel(QStringLiteral("Trusted before:"), this))
    , m_known(dialog_parts::fingerprintLabel(IDC_KNOWN_FINGERPRINT, this))
    , m_fingerprintCaption(new QLabel(this))
    , m_fingerprint(dialog_parts::fingerprintLabel(IDC_KEY_FINGERPRINT, this))
    , m_question(dialog_parts::wrappedLabel(this))
{
    m_server->setObjectName(QString::number(IDC_SERVER));
    QDialogButtonBox* const buttons = dialog_parts::yesNoButtons(*this, IDYES, IDNO);
    m_no = buttons->button(QDialogButtonBox::No);

    QBoxLayout* layout = mainLayout();
    for (QWidget* part : std::initializer_list<QWidget*>{m_intro, m_server, m_knownCaption, m_known,
                                                         m_fingerprintCaption, m_fingerprint})
        layout->addWidget(part);
    // The question and the answers stand apart from what they are about.
    layout->addSpacing(4);
    layout->addWidget(m_question);
    layout->addSpacing(4);
    layout->addWidget(buttons);
}

void CHostKeyDlg::initDialog()
{
    const bool changed = !m_knownFingerprint.isEmpty();
    m_intro->setText(changed ? QStringLiteral("WARNING: the host key has changed since you trusted it. "
                                              "Someone may be in the middle.")
                             : QStringLiteral("The server's host key is not known yet."));
    m_server->setText(QStringLiteral("Server: %1, port %2\nKey type: %3")
                          .arg(m_host)
                          .arg(m_port)
                          .arg(QString::fromLatin1(m_key.type)));
    // Hidden labels take no room in the layout, so on first contact the dialog is measured without
    // them.
    m_knownCaption->setVisible(changed);
    m_known->setVisible(changed);
    m_known->setText(fingerprintInLines(m_knownFingerprint));
    m_fingerprintCaption->setText(changed ? QStringLiteral("Presented now:") : QStringLiteral("Fingerprint:"));
    // Computed here from the key blob, whereas the earlier fingerprint is handed in as text.
    m_fingerprint->setText(fingerprintInLines(platform::sshFingerprint(m_key.blob)));
    m_question->setText(changed ? QStringLiteral("Trust the new key in place of the old from now on?\n"
                                                 "This connection ends either way.")
                                : QStringLiteral("Trust it, and remember it for this server?\n"
                                                 "No\u00A0ends the connection."));
    // With the focus on No, pressing Space or Enter straight away rejects the key.
    m_no->setFocus();
}

bool askToTrustHostKey(QWidget* parent, const QString& host, std::uint16_t port, const platform::SshHostKey& key)
{
    // The empty fingerprint is what selects the first-contact texts in initDialog().
    return askToReplaceHostKey(parent, host, port, {}, key);
}

bool askToReplaceHostKey(QWidget* parent, const QString& host, std::uint16_t port, const QString& knownFingerprint,
                         const platform::SshHostKey& presented)
{
    CHostKeyDlg dlg(parent);
    // The fields are set before exec(), because initDialog() reads them once, at the first show.
    // Escape and the close box give Rejected, hence false.
    dlg.m_host = host;
    dlg.m_port = port;
    dlg.m_key = presented;
    dlg.m_knownFingerprint = knownFingerprint;
    return dlg.exec() == QDialog::Accepted;
}
