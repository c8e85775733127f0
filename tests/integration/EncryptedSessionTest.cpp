// The whole client against real servers that require TLS, as a user meets it: while the
// certificate question is open the status box says the certificate is being checked; once
// connected a padlock sits on the Connect button for as long as the connection lasts, its tool
// tip naming the protocol and the certificate's fingerprint; the next connection asks nothing.

#include "ClientSession.h"

#include "dialogs/CertificateDlg.h"
#include "platform/Certificate.h"

#include <QImage>

namespace {

class EncryptedClientSession : public ClientSession {
protected:
    FtpSecurity security() const override { return FtpSecurity::ExplicitTls; }
};

QImage imageOf(const QAction& action)
{
    return action.icon().pixmap(QSize(16, 16)).toImage();
}

// The Connect button's picture once the frame has taken the connection's state over (the
// idle-time update, which the tests' event loops never reach).
QImage shownImage(CMainFrame& frame, const QAction& connect)
{
    frame.UpdateCommandStates();
    return imageOf(connect);
}

TEST_P(EncryptedClientSession, APadlockShowsForAsLongAsTheConnectionIsEncrypted)
{
    const QImage plainImage = imageOf(connectButton());
    const QString plainTip = connectButton().toolTip();
    QString statusWhileAsked;
    platform::CertificateFacts asked;
    whenModalOpens<CCertificateDlg>([&](CCertificateDlg& dialog) {
        statusWhileAsked = lastStatus();
        asked = dialog.m_facts;
        click(dialog, CCertificateDlg::IDYES);
    });
    connectAndList();
    EXPECT_EQ(statusWhileAsked, QStringLiteral("Checking the server's certificate..."));
    EXPECT_EQ(asked.sha256, ftpServer().certificate().sha256());

    const ConnectionSecurity* security = m_app->document()->Security();
    ASSERT_TRUE(security);
    EXPECT_TRUE(security->protocol == QStringLiteral("TLS 1.3") || security->protocol == QStringLiteral("TLS 1.2"))
        << security->protocol.toStdString();
    EXPECT_NE(shownImage(*m_app->mainWindow(), connectButton()), plainImage);
    EXPECT_EQ(connectButton().toolTip(),
              QStringLiteral("Encrypted (%1)\nCertificate SHA-256:\n%2")
                  .arg(security->protocol, platform::fingerprintLines(ftpServer().certificate().sha256(), 8)));
    savePicture(QStringLiteral("encrypted"));

    ASSERT_TRUE(run(ID_FTP_CONNECT)); // disconnects
    EXPECT_EQ(shownImage(*m_app->mainWindow(), connectButton()), plainImage);
    EXPECT_EQ(connectButton().toolTip(), plainTip);

    // Trusted once, the certificate is not asked about again.
    asked = {};
    connectAndList();
    EXPECT_TRUE(asked.sha256.isEmpty());
    EXPECT_NE(shownImage(*m_app->mainWindow(), connectButton()), plainImage);
}

INSTANTIATE_FOR_EACH_TLS_FTP_SERVER(EncryptedClientSession);

} // namespace
