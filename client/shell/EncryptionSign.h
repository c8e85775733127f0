#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>

class CTidewinderDoc;
class QAction;

// The sign that the open connection is encrypted, for as long as it is: a padlock over the
// dish of the Connect button, whose tool tip names the protocol and the fingerprint of the
// server's certificate. A connection in the clear (or whose files go in the clear), and no
// connection, show the button as it is.
class EncryptionSign {
public:
    EncryptionSign(QAction& connect, const CTidewinderDoc& document);

    // Takes the state of the document's connection over; nothing changes while it is the same.
    void refresh();

private:
    QAction& m_connect;
    const CTidewinderDoc& m_document;
    const QIcon m_plainIcon;
    const QString m_plainTip;
    QByteArray m_shownSha256; // the certificate the sign names; empty while none shows
};
