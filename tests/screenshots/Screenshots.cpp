// Saves pictures of the client as a user sees it: the main window on a fresh device, the About
// box, every dialog of the menu, and a connection to a server that requires TLS (the
// certificate question, the padlock and its tool tip), rendered offscreen into the folder given
// as the argument.
//   build/tests/screenshots/tidewinder_screenshots docs/screens
#include "dialogs/CertificateDlg.h"
#include "dialogs/HostKeyDlg.h"
#include "engine/TidewinderDoc.h"
#include "framework/CommandIds.h"
#include "platform/Registry.h"
#include "platform/UiBridge.h"
#include "resources/StringTable.h"
#include "shell/MainFrame.h"
#include "shell/TidewinderApp.h"
#include "shell/ToolBarCtrl.h"
#include "support/ScriptedFtpServer.h"
#include "support/TempDevice.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QJsonObject>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

// Saves the modal dialog that `open` opens as `file`.
void saveDialogOpenedBy(const std::function<void()>& open, const QString& file)
{
    QTimer::singleShot(0, [file] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) {
            std::fprintf(stderr, "no dialog for %s\n", qPrintable(file));
            return;
        }
        dialog->grab().save(file);
        dialog->close();
    });
    open();
}

// Runs the event loop until `done` holds, at most `limitMs`.
bool waitFor(const std::function<bool()>& done, int limitMs = 20000)
{
    const QDeadlineTimer deadline(limitMs);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

// Connects to a scripted server that requires TLS with a self-signed certificate: saves the
// window with the certificate question open and the question itself, answers Yes, and saves
// the connected window with the padlock on the Connect button and the button's tool tip.
void saveEncryptedConnection(CTidewinderApp& app, const QDir& folder)
{
    const TestCertificate certificate;
    const ScriptedFtpServer server(QJsonObject{{"tls", ScriptedFtpServer::tls(certificate)}});
    app.settings.FTPPort = server.port();
    app.settings.TLSMode = Settings::TlsRequired;
    CHostProfile profile(QStringLiteral("127.0.0.1"), QStringLiteral("Encrypted server"));
    profile.UserName = QStringLiteral("user");
    profile.Password = QStringLiteral("secret");
    CMainFrame* const window = app.mainWindow();
    // The question runs its own event loop: it is looked for from a timer, which runs in there.
    bool asked = false;
    QTimer lookout;
    lookout.setInterval(50);
    QObject::connect(&lookout, &QTimer::timeout, [&] {
        auto* question = qobject_cast<CCertificateDlg*>(QApplication::activeModalWidget());
        if (!question)
            return;
        lookout.stop();
        waitFor([] { return false; }, 200); // the dialog's layout and the status box settle
        window->grab().save(folder.filePath(QStringLiteral("certificate-checking.png")));
        question->grab().save(folder.filePath(QStringLiteral("certificate-question.png")));
        asked = true;
        question->accept();
    });
    lookout.start();
    app.document()->ConnectToHost(profile);
    if (!waitFor([&] { return app.document()->IsConnected() && !app.document()->IsBusy(); }) || !asked) {
        std::fprintf(stderr, "no encrypted connection after a certificate question\n");
        return;
    }
    waitFor([] { return false; }, 500); // the listing
    window->UpdateCommandStates();      // the idle-time update, which processEvents() never reaches
    window->grab().save(folder.filePath(QStringLiteral("encrypted.png")));
    QToolButton* connect = window->toolBar()->buttons().front();
    QToolTip::showText(connect->mapToGlobal(connect->rect().center()), connect->defaultAction()->toolTip(), connect);
    waitFor([] { return false; }, 300);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->inherits("QTipLabel"))
            widget->grab().save(folder.filePath(QStringLiteral("encrypted-tooltip.png")));
    }
    QToolTip::hideText();
    app.document()->ToggleConnection();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(folder.path());
    platform::ui::install();

    TempDevice device;
    device.installDataFolder();
    platform::RegistryKey::open(device.device(), platform::Hive::CurrentUser, loadString(201), true)
        ->setDword(QStringLiteral("Splash"), 0);
    CTidewinderApp app;
    if (!app.InitInstance({QStringLiteral("tidewinder")}))
        return 1;
    QEventLoop settle; // let the layout settle (QApplication::quit would close the windows)
    QTimer::singleShot(100, &settle, &QEventLoop::quit);
    settle.exec();
    app.mainWindow()->grab().save(folder.filePath("main.png"));

    const std::pair<int, const char*> dialogs[] = {
        {ID_APP_ABOUT, "about.png"},
        {ID_FTP_CONNECT, "connect.png"},
        {ID_OPTIONS_HOSTS, "hosts.png"},
        {ID_OPTIONS_GENERAL, "general-options.png"},
        {ID_OPTIONS_CONNECTION, "connection-options.png"},
        {ID_OPTIONS_ROM_TRANSFER, "rom-transfer.png"},
    };
    for (const auto& [id, file] : dialogs)
        saveDialogOpenedBy([&app, id] { app.Commands().run(id); }, folder.filePath(QString::fromLatin1(file)));

    // The questions of an encrypted connection, with a certificate as servers show them.
    const platform::CertificateFacts facts{
        QByteArray::fromHex("3f8a1c0e9b27d4566e01ab9c7d33f0e2a5c4b8d9e1f20374a6b5c8d9e0f11223"),
        QStringLiteral("CN=ftp.example.org,O=Example Hosting Ltd,L=Amsterdam,C=NL"),
        QStringLiteral("CN=Example Hosting Internal CA 2026,O=Example Hosting Ltd,C=NL"),
        QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC),
        QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC),
        platform::CertificateUnknownIssuer};
    QWidget* const window = app.mainWindow();
    saveDialogOpenedBy([&] { askToTrustCertificate(window, QStringLiteral("ftp.example.org"), 21, facts); },
                       folder.filePath(QStringLiteral("certificate.png")));
    saveDialogOpenedBy(
        [&] {
            askToTrustChangedCertificate(window, QStringLiteral("ftp.example.org"), 21, QByteArray(32, '\x5a'), facts);
        },
        folder.filePath(QStringLiteral("certificate-changed.png")));
    // The questions of an SFTP server's host key.
    const platform::SshHostKey hostKey{
        "ssh-ed25519", QByteArray::fromHex("0000000b7373682d6564323535313900000020"
                                           "3f8a1c0e9b27d4566e01ab9c7d33f0e2a5c4b8d9e1f20374a6b5c8d9e0f11223")};
    saveDialogOpenedBy([&] { askToTrustHostKey(window, QStringLiteral("files.example.org"), 22, hostKey); },
                       folder.filePath(QStringLiteral("host-key.png")));
    saveDialogOpenedBy(
        [&] {
            askToReplaceHostKey(window, QStringLiteral("files.example.org"), 22,
                                platform::sshFingerprint(QByteArray(51, '\x5a')), hostKey);
        },
        folder.filePath(QStringLiteral("host-key-changed.png")));
    saveEncryptedConnection(app, folder);
    return app.ExitInstance();
}
