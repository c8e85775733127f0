// Saves pictures of the client as a user sees it: the main window on a fresh device, the About
// box and every dialog of the menu, rendered offscreen into the folder given as the argument.
//   build/tests/screenshots/tidewinder_screenshots docs/screens
#include "dialogs/CertificateDlg.h"
#include "framework/CommandIds.h"
#include "platform/Registry.h"
#include "platform/UiBridge.h"
#include "resources/StringTable.h"
#include "shell/MainFrame.h"
#include "shell/TidewinderApp.h"
#include "support/TempDevice.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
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
    QEventLoop settle;   // let the layout settle (QApplication::quit would close the windows)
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
        QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC), QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC)};
    QWidget* const window = app.mainWindow();
    saveDialogOpenedBy([&] { askToTrustCertificate(window, QStringLiteral("ftp.example.org"), 21, facts); },
                       folder.filePath(QStringLiteral("certificate.png")));
    saveDialogOpenedBy([&] {
        warnCertificateChanged(window, QStringLiteral("ftp.example.org"), 21, QByteArray(32, '\x5a'), facts);
    }, folder.filePath(QStringLiteral("certificate-changed.png")));
    return app.ExitInstance();
}
