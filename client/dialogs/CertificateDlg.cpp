/*
 * Asks the user whether to trust a server's certificate, and tells them when a server presents
 * another one than they trusted. The dialog's constructor builds empty widgets;
 * askToTrustCertificate then sets host, port and facts, from which initDialog fills the widgets.
 * The answer goes back as a bool, and remembering it is left to the caller. Both the question and
 * the warning break fingerprints into lines in the same way, so that they can be compared by eye.
 */
#include "dialogs/CertificateDlg.h"

#include "framework/MessageBoxSeam.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextOption>

namespace {

// Lines of the details box the dialog shows without scrolling.
constexpr int kDetailLines = 10;
// Hex pairs of the fingerprint per line ("AB:CD:...:89:"), so that it fits the screen.
constexpr int kPairsPerLine = 8;

// The grouped fingerprint in lines of kPairsPerLine pairs, each but the last ending in its
// colon, so that joining the lines gives the grouped form back.
QString fingerprintLines(const QByteArray& sha256)
{
    QString text = platform::groupedFingerprint(sha256);
    constexpr int lineLength = 3 * kPairsPerLine;
    // A pair and its colon take 3 characters, so a line has 24. The step is one more, to allow for
    // the line break just inserted: the 95 characters of a SHA-256 get breaks at 24, 49 and 74,
    // which makes four lines of 8 pairs.
    for (qsizetype at = lineLength; at < text.size(); at += lineLength + 1)
        text.insert(at, u'\n');
    return text;
}

QString shownDate(const QDateTime& time)
{
    // Shown in UTC, so the text does not depend on the device's time zone.
    return time.isValid() ? time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"))
                          : QStringLiteral("unknown");
}

QString serverText(const QString& host, std::uint16_t port)
{
    return QStringLiteral("%1, port %2").arg(host).arg(port);
}

// A label that wraps its text at the width it is given, never asking for more.
QLabel* wrappedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QSizePolicy policy = label->sizePolicy();
    // Only the horizontal policy changes on the label's own policy; the height-for-width flag that
    // word wrap needs is kept.
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    label->setSizePolicy(policy);
    return label;
}

} // namespace

CCertificateDlg::CCertificateDlg(QWidget* parent)
    : CHandheldDialog(QStringLiteral("Server Certificate"), parent)
    , m_details(new QPlainTextEdit(this))
    , m_fingerprint(new QLabel(this))
{
    m_details->setObjectName(QString::number(IDC_CERTIFICATE));
    m_details->setReadOnly(true);
    // Names in a certificate can be long and without spaces, so a line may break inside a word
    // where no boundary fits.
    m_details->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Long names scroll inside the box instead of widening or lengthening the dialog.
    m_details->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_details->setFixedHeight(m_details->fontMetrics().lineSpacing() * kDetailLines
                              + 2 * m_details->frameWidth() + 8);

    m_fingerprint->setObjectName(QString::number(IDC_FINGERPRINT));
    m_fingerprint->setTextFormat(Qt::PlainText);
    m_fingerprint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont fixed(QStringLiteral("Courier"), 8);
    // If Courier is not installed, the hint asks for another fixed-pitch font, which keeps the
    // pairs in columns.
    fixed.setStyleHint(QFont::Monospace);
    m_fingerprint->setFont(fixed);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, this);
    buttons->button(QDialogButtonBox::Yes)->setObjectName(QString::number(IDYES));
    m_no = buttons->button(QDialogButtonBox::No);
    m_no->setObjectName(QString::number(IDNO));
    // Enter must not grant trust by accident, so No is the default button.
    m_no->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    QBoxLayout* layout = mainLayout();
    layout->addWidget(wrappedLabel(QStringLiteral("The server presents a certificate that is not "
                                                  "trusted yet:"), this));
    layout->addWidget(m_details);
    layout->addWidget(new QLabel(QStringLiteral("SHA-256 fingerprint:"), this));
    layout->addWidget(m_fingerprint);
    layout->addSpacing(4);
    layout->addWidget(wrappedLabel(QStringLiteral("Trust it, and remember that for this server? "
                                                  "No ends the connection."), this));
    layout->addSpacing(4);
    layout->addWidget(buttons);
}

void CCertificateDlg::initDialog()
{
    // The five values go in through one arg() call, which replaces all markers in a single pass.
    // With chained calls, a "%4" inside the server's subject would be taken for a marker.
    m_details->setPlainText(QStringLiteral("Server: %1\nSubject: %2\nIssuer: %3\nValid from: %4\n"
                                           "Valid until: %5")
                                .arg(serverText(m_host, m_port), m_facts.subject, m_facts.issuer,
                                     shownDate(m_facts.notBefore), shownDate(m_facts.notAfter)));
    m_fingerprint->setText(fingerprintLines(m_facts.sha256));
    m_no->setFocus();
}

bool askToTrustCertificate(QWidget* parent, const QString& host, std::uint16_t port,
                           const platform::CertificateFacts& facts)
{
    CCertificateDlg dlg(parent);
    dlg.m_host = host;
    dlg.m_port = port;
    dlg.m_facts = facts;
    // Closing the dialog with Escape rejects it, so that counts as No.
    return dlg.exec() == QDialog::Accepted;
}

void warnCertificateChanged(QWidget* parent, const QString& host, std::uint16_t port,
                            const QByteArray& pinnedSha256, const platform::CertificateFacts& presented)
{
    showMessageBox(parent, QStringLiteral("The certificate of %1 is not the one you chose to trust, "
                                          "so the connection was refused.\n\nTrusted:\n%2\n\n"
                                          "Presented:\n%3")
                               .arg(serverText(host, port), fingerprintLines(pinnedSha256),
                                    fingerprintLines(presented.sha256)));
}
