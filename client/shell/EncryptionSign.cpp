/*
 * Switches the Connect action between its plain look and one with a padlock and certificate
 * details. The constructor keeps the icon and tool tip it finds, so both must be set on the action
 * beforehand. refresh() compares fingerprints to decide whether anything has to be redrawn.
 */
#include "shell/EncryptionSign.h"

#include "engine/TidewinderDoc.h"
#include "platform/Certificate.h"
#include "resources/Artwork.h"

#include <QAction>
#include <QPainter>

namespace {

constexpr QSize ImageSize{16, 16};
// Hex pairs of the fingerprint per line, so that the tool tip fits the screen.
constexpr int PairsPerLine = 8;

// The button's picture with the padlock in its lower right corner, beside the dish.
QIcon lockedIcon(const QIcon& plain)
{
    QPixmap picture = plain.pixmap(ImageSize);
    const QPixmap padlock = loadBitmap(IDB_PADLOCK);
    QPainter painter(&picture);
    painter.drawPixmap(ImageSize.width() - padlock.width(), ImageSize.height() - padlock.height(), padlock);
    painter.end();
    return QIcon(picture);
}

QString lockedTip(const ConnectionSecurity& security)
{
    QString tip = QStringLiteral("Encrypted (%1)\nCertificate SHA-256:\n%2")
                      .arg(security.protocol, platform::fingerprintLines(security.certificate.sha256, PairsPerLine));
    // problems is a set of bits; only the expiry bit is of interest here.
    if (security.certificate.problems & platform::CertificateExpired)
        tip += QStringLiteral("\nThe certificate has expired.");
    return tip;
}

} // namespace

EncryptionSign::EncryptionSign(QAction& connect, const CTidewinderDoc& document)
    : m_connect(connect)
    , m_document(document)
    , m_plainIcon(connect.icon())
    , m_plainTip(connect.toolTip())
{
}

void EncryptionSign::refresh()
{
    const ConnectionSecurity* security = m_document.Security();
    const bool encrypted = security && security->dataProtected;
    const QByteArray sha256 = encrypted ? security->certificate.sha256 : QByteArray();
    // An empty fingerprint stands for the plain look, so staying unencrypted also ends here.
    if (sha256 == m_shownSha256)
        return;
    m_shownSha256 = sha256;
    // The padlock is drawn on the saved plain icon, not on the current one, so going from one
    // certificate to another never stacks pictures.
    m_connect.setIcon(encrypted ? lockedIcon(m_plainIcon) : m_plainIcon);
    m_connect.setToolTip(encrypted ? lockedTip(*security) : m_plainTip);
}
