// Saves a picture of the client at work for the README: connected to the demo server, the
// remote tree open and "Read me.txt" downloaded. scripts/screenshot runs it through
// scripts/demo, which starts the server and prepares the device (with scripts/demo --sftp the
// server's host key is trusted as a person would trust it on first contact):
//   tidewinder_demo_screenshot [--scale N] FILE --device DEVICE
#include "dialogs/ConnectDlg.h"
#include "dialogs/HostKeyDlg.h"
#include "engine/TidewinderDoc.h"
#include "framework/CommandIds.h"
#include "platform/Device.h"
#include "platform/Registry.h"
#include "platform/SoundCue.h"
#include "platform/UiBridge.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "shell/DisplayScale.h"
#include "shell/MainFrame.h"
#include "shell/StatusBox.h"
#include "shell/TidewinderApp.h"
#include "views/RemotePane.h"
#include "views/TidewinderView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

namespace {

constexpr int Patience = 20000;
const QString DownloadedFile = QStringLiteral("Read me.txt");

int fail(const char* what)
{
    std::fprintf(stderr, "tidewinder_demo_screenshot: %s\n", what);
    return 1;
}

QTreeWidgetItem* childNamed(QTreeWidgetItem* folder, const QString& name)
{
    for (int i = 0; folder && i < folder->childCount(); ++i) {
        if (folder->child(i)->text(0) == name)
            return folder->child(i);
    }
    return nullptr;
}

// Connects with the first host profile, the demo server, as a tap on Go! does.
bool connect(CTidewinderApp& app)
{
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<CConnectDlg*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    return app.Commands().run(ID_FTP_CONNECT);
}

// Answers Yes to the question of the SFTP demo server's host key whenever it is asked.
void trustHostKeys(QTimer& timer)
{
    QObject::connect(&timer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<CHostKeyDlg*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    timer.start(50);
}

bool idle(const CTidewinderApp& app)
{
    return !app.document()->IsBusy();
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    const QCommandLineOption scale(QStringLiteral("scale"), QStringLiteral("scale"), QStringLiteral("N"),
                                   QStringLiteral("1"));
    const QCommandLineOption device(QStringLiteral("device"), QStringLiteral("device"), QStringLiteral("DIR"));
    parser.addOptions({scale, device});
    if (!parser.parse(arguments) || parser.positionalArguments().size() != 1 || !parser.isSet(device))
        return fail("usage: tidewinder_demo_screenshot [--scale N] FILE --device DEVICE");
    applyDisplayScale(parser.value(scale).toInt());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication application(argc, argv);
    platform::ui::install();
    platform::setCuePlayer([](platform::Cue) {});
    const std::optional<platform::Device> handheld = platform::Device::open(parser.value(device));
    if (!handheld)
        return fail("cannot open the device");
    platform::RegistryKey::open(*handheld, platform::Hive::CurrentUser, loadString(IDS_SETTINGS_KEY), true)
        ->setDword(QStringLiteral("Splash"), 0);

    CTidewinderApp app;
    if (!app.InitInstance({QStringLiteral("tidewinder"), QStringLiteral("--device"), parser.value(device)}))
        return fail("the client did not start");
    RemotePane& remote = app.mainWindow()->view()->remotePane();
    QTimer hostKeyAnswer;
    trustHostKeys(hostKeyAnswer);
    if (!connect(app)
        || !QTest::qWaitFor([&] { return idle(app) && childNamed(remote.remoteFolder(), DownloadedFile); }, Patience))
        return fail("no listing of the demo server");

    remote.tree()->setCurrentItem(childNamed(remote.remoteFolder(), DownloadedFile));
    const QFile downloaded(handheld->hostPath(QLatin1Char('\\') + DownloadedFile));
    const QString completed = loadString(IDS_COMPLETED);
    if (!QTest::qWaitFor([&] { return app.Commands().state(ID_FTP_DOWNLOAD).enabled; }, Patience)
        || !app.Commands().run(ID_FTP_DOWNLOAD)
        || !QTest::qWaitFor(
            [&] {
                return idle(app) && downloaded.exists()
                       && app.mainWindow()->statusBox()->windowText().endsWith(completed);
            },
            Patience))
        return fail("the download did not complete");

    // An event loop that runs out of work, as the program's does: the soft scrolling of the status
    // box ends, and the tool bar takes the commands' states (QTest's waits never let it idle).
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
    if (!app.mainWindow()->grab().save(parser.positionalArguments().first()))
        return fail("cannot save the picture");
    return app.ExitInstance();
}
