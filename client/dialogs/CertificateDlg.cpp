/*
 * Asks the user whether to trust a server's TLS certificate and returns the answer as a bool;
 * nothing here stores it. Both ask functions end in one path: a dialog is built on the stack, its
 * host, port, facts and pinned fingerprint are filled in, and then it runs modally. The pinned
 * fingerprint alone selects the wording and layout: empty means a first contact, anything else a
 * changed certificate. The constructor only creates and arranges widgets, while initDialog fills
 * them from those fields, so the fields must be set before it runs.
 */
#include "dialogs/CertificateDlg.h"

#include "dialogs/DialogParts.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTextOption>

namespace {

// Lines of the details box the dialog shows without scrolling: fewer when two fingerprints
// need the room.
constexpr int kDetailLines = 9;
// A SHA-256 has 32 bytes, so at 8 pairs a line a fingerprint takes 4 lines. The second one adds 4
// lines and a caption, for which the details box gives up 6.
constexpr int kDetailLinesBesideTwoFingerprints = 3;
// Hex pairs of the fingerprint per line ("AB:CD:...:89:"), so that it fits the screen.
constexpr int kPairsPerLine = 8;

// Converts to UTC before formatting, so 14:30 at +02:00 shows as 12:30 UTC. The quotes in the
// format keep "UTC" literal.
QString shownDate(const QDateTime& time)
{
    return time.isValid() ? time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'")) : QStringLiteral("unknown");
}

QString serverText(const QString& host, std::uint16_t port)
{
    return QStringLiteral("%1, port %2").arg(host).arg(port);
}

} // namespace

QString certificateProblemsText(unsigned problems)
{
    // The table's order is the order of the reasons in the sentence. Each row is tested on its
    // own, so several can apply at once.
    const struct {
        unsigned problem;
        const char* reason;
    } reasons[] = {
        {platform::CertificateRevoked, "it has been revoked"},
        {platform::CertificateSelfSigned, "it is self-signed"},
        {platform::CertificateUnknownIssuer, "its issuer is not known here"},
        {platform::CertificateExpired, "it has expired"},
        {platform::CertificateNotYetValid, "it is not valid yet"},
        {platform::CertificateOtherName, "it was issued for another name"},
        {platform::CertificateInsecure, "it is signed in a way no longer safe"},
        {platform::CertificateInvalid, "it failed the system's check"},
    };
    QStringList found;
    for (const auto& reason : reasons) {
        if (problems & reason.problem)
            found << QString::fromLatin1(reason.reason);
    }
    // No known problem gives an empty string, which initDialog takes as the sign to hide the
    // label. It also keeps takeLast off an empty list.
    if (found.isEmpty())
        return {};
    // The last reason is taken off so that "and" precedes it alone: self-signed and expired give
    // "it is self-signed and it has expired". A single reason leaves the list empty and stands
    // without "and".
    const QString last = found.takeLast();
    const QString all = found.isEmpty() ? last : found.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    return QStringLiteral("Not trusted because %1.").arg(all);
}

CCertificateDlg::CCertificateDlg(QWidget* parent)
    : CHandheldDialog(QStringLiteral("Server Certificate"), parent)
    , m_intro(dialog_parts::wrappedLabel(this))
    , m_reasons(dialog_parts::wrappedLabel(this))
    , m_details(new QPlainTextEdit(this))
    , m_pinnedCaption(new QLabel(QStringLiteral("Trusted before (SHA-256):"), this))
    , m_pinned(dialog_parts::fingerprintLabel(IDC_PINNED_FINGERPRINT, this))
    , m_fingerprintCaption(new QLabel(this))
    , m_fingerprint(dialog_parts::fingerprintLabel(IDC_FINGERPRINT, this))
    , m_question(dialog_parts::wrappedLabel(this))
{
    m_reasons->setObjectName(QString::number(IDC_REASONS));
    m_details->setObjectName(QString::number(IDC_CERTIFICATE));
    m_details->setReadOnly(true);
    m_details->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Long names scroll inside the box instead of widening or lengthening the dialog.
    m_details->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    QDialogButtonBox* const buttons = dialog_parts::yesNoButtons(*this, IDYES, IDNO);
    // Kept so that initDialog can give it the focus.
    m_no = buttons->button(QDialogButtonBox::No);

    QBoxLayout* layout = mainLayout();
    layout->addWidget(m_intro);
    layout->addWidget(m_reasons);
    layout->addWidget(m_details);
    layout->addWidget(m_pinnedCaption);
    layout->addWidget(m_pinned);
    layout->addWidget(m_fingerprintCaption);
    layout->addWidget(m_fingerprint);
    layout->addSpacing(4);
    layout->addWidget(m_question);
    layout->addSpacing(4);
    layout->addWidget(buttons);
}

void CCertificateDlg::initDialog()
{
    const bool changed = !m_pinnedSha256.isEmpty();
    m_intro->setText(changed ? QStringLiteral("The certificate has changed since you trusted it: renewed, "
                                              "or someone in the middle?")
                             : QStringLiteral("The server presents a certificate that is not trusted yet."));
    const QString reasons = certificateProblemsText(m_facts.problems);
    m_reasons->setText(reasons);
    m_reasons->setVisible(!reasons.isEmpty());
    // One arg call with all five texts replaces the markers in a single pass, so a "%1" inside a
    // certificate's subject or issuer stays as it is.
    m_details->setPlainText(QStringLiteral("Server: %1\nSubject: %2\nIssuer: %3\nValid from: %4\n"
                                           "Valid until: %5")
                                .arg(serverText(m_host, m_port), m_facts.subject, m_facts.issuer,
                                     shownDate(m_facts.notBefore), shownDate(m_facts.notAfter)));
    // The text has five fields, so with 3 lines the validity dates are reached by scrolling.
    const int lines = changed ? kDetailLinesBesideTwoFingerprints : kDetailLines;
    // With a line spacing of 14 and a frame of 1, 9 lines give 126 + 2 + 8 = 136 pixels, and 3
    // lines give 52.
    m_details->setFixedHeight(m_details->fontMetrics().lineSpacing() * lines + 2 * m_details->frameWidth() + 8);
    m_pinnedCaption->setVisible(changed);
    m_pinned->setVisible(changed);
    m_pinned->setText(platform::fingerprintLines(m_pinnedSha256, kPairsPerLine));
    m_fingerprintCaption->setText(changed ? QStringLiteral("Presented now:") : QStringLiteral("SHA-256 fingerprint:"));
    m_fingerprint->setText(platform::fingerprintLines(m_facts.sha256, kPairsPerLine));
    // The answer that ends the connection starts its own line and keeps its words together,
    // so that it never reads as an answer standing alone at a line's end.
    m_question->setText((changed ? QStringLiteral("Trust the new one in place of the old?")
                                 : QStringLiteral("Trust it, and remember that for this server?"))
                        + QStringLiteral("\nNo\u00A0ends the connection."));
    // A key that presses the focused button therefore declines.
    m_no->setFocus();
}

bool askToTrustCertificate(QWidget* parent, const QString& host, std::uint16_t port,
                           const platform::CertificateFacts& facts)
{
    return askToTrustChangedCertificate(parent, host, port, {}, facts);
}

bool askToTrustChangedCertificate(QWidget* parent, const QString& host, std::uint16_t port,
                                  const QByteArray& pinnedSha256, const platform::CertificateFacts& presented)
{
    CCertificateDlg dlg(parent);
    dlg.m_host = host;
    dlg.m_port = port;
    dlg.m_facts = presented;
    dlg.m_pinnedSha256 = pinnedSha256;
    // Any result other than Accepted, such as closing the dialog, counts as a refusal.
    return dlg.exec() == QDialog::Accepted;
}
