#include "shell/TidewinderApp.h"

#include "engine/DocumentContext.h"
#include "engine/TidewinderDoc.h"
#include "hosts/DocumentCommands.h"
#include "hosts/MessageBoxSeam.h"
#include "platform/AnsiCodePage.h"
#include "platform/Device.h"
#include "platform/Network.h"
#include "platform/SoundCue.h"
#include "platform/TerminationSignals.h"
#include "platform/UiBridge.h"
#include "resources/Artwork.h"
#include "resources/StringTable.h"
#include "shell/AboutDlg.h"
#include "framework/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/SharedFonts.h"
#include "shell/SplashWnd.h"
#include "shell/StatusBox.h"
#include "views/TidewinderView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

constexpr int SocketsFailedStringId = 104;
constexpr int AppFolderStringId = 206;
constexpr int WelcomeStringId = 133;
constexpr int ProgramIconId = 128;

constexpr int StartUpFailed = 1;
constexpr int UsageError = 2;

CTidewinderApp* g_app = nullptr;

} // namespace

CTidewinderApp* theApp()
{
    return g_app;
}

CTidewinderApp::CTidewinderApp()
{
    g_app = this;
    RegisterCommands();
}

CTidewinderApp::~CTidewinderApp()
{
    m_pMainWnd = nullptr;
    m_frame.reset();
    m_document.reset();
    if (g_app == this)
        g_app = nullptr;
}

void CTidewinderApp::RegisterCommands()
{
    m_commands.add(ID_APP_ABOUT, {[this] { OnAppAbout(); }, nullptr, nullptr});
    m_commands.add(ID_APP_EXIT, {[this] { OnAppExit(); }, nullptr, nullptr});
    m_commands.add(ID_FILE_NEW, {[this] { OnFileNew(); }, nullptr, nullptr});
    // Open (Ctrl+O) has no handler: the document is the live session and has no file types,
    // so there is nothing to open and the command shows disabled.
    RegisterDocumentCommands(m_commands);
}

bool CTidewinderApp::ParseCommandLine(const QStringList& arguments, bool& namesFile)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tidewinder, an FTP client."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and end."));
    parser.addOption(help);
    parser.addOption({QStringLiteral("device"),
                      QStringLiteral("Work on the device kept in the folder DIR."),
                      QStringLiteral("DIR")});
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A file named at start-up: no splash window."),
                                 QStringLiteral("[file]"));
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s\n\n%s", qPrintable(parser.errorText()),
                     qPrintable(parser.helpText()));
        m_exitCode = UsageError;
        return false;
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        m_exitCode = 0;
        return false;
    }
    namesFile = !parser.positionalArguments().isEmpty();
    return true;
}

bool CTidewinderApp::OpenDevice(const QStringList& arguments)
{
    const QString folder = platform::Device::locate(arguments);
    const std::optional<platform::Device> device = platform::Device::open(folder);
    if (!device) {
        // Started from a desktop launcher, the person sees no terminal: say it in a box too.
        const QString reason = QFileInfo(folder).exists()
            ? QStringLiteral("it is not a folder")
            : QStringLiteral("it cannot be created");
        const QString text = QStringLiteral("Cannot open the device folder %1: %2.").arg(folder, reason);
        std::fprintf(stderr, "%s\n", qPrintable(text));
        showMessageBox(nullptr, text);
        m_exitCode = StartUpFailed;
        return false;
    }
    platform::Device::setCurrent(*device);
    return true;
}

// A second start on a device where the client already runs writes nothing: it says so and
// asks the running client to bring its window forward.
bool CTidewinderApp::ClaimDevice()
{
    m_deviceClaim = platform::DeviceClaim::claim(platform::Device::current());
    if (!m_deviceClaim) {
        const QString text = QStringLiteral("Tidewinder is already running on this device (%1).")
                                 .arg(platform::Device::current().root());
        std::fprintf(stderr, "%s\n", qPrintable(text));
        showMessageBox(nullptr, text);
        m_exitCode = StartUpFailed;
        return false;
    }
    m_deviceClaim->onRaiseRequest([this] { BringWindowForward(); });
    return true;
}

void CTidewinderApp::BringWindowForward()
{
    if (!m_pMainWnd)
        return;
    m_pMainWnd->setWindowState(m_pMainWnd->windowState() & ~Qt::WindowMinimized);
    m_pMainWnd->show();
    m_pMainWnd->raise();
    m_pMainWnd->activateWindow();
}

// When the host name does not resolve, both address texts stay empty: the program starts,
// and the data connections take their address from the open control connection.
void CTidewinderApp::FindLocalAddress()
{
    LocalHostName = platform::localHostName();
    const std::optional<QByteArray> address = platform::firstIPv4Address(LocalHostName);
    if (!address)
        return;
    LocalAddressText = *address;
    QString commaForm = platform::ansiToWide(LocalAddressText);
    commaForm.replace(QLatin1Char('.'), QLatin1Char(','));
    PortAddressText = platform::wideToAnsi(commaForm, 260);
}

void CTidewinderApp::CreateFonts()
{
    StatusFont = createSharedFont(QStringLiteral("Tahoma"), 12, false);
    TreePaneFont = createSharedFont(QStringLiteral("Tahoma"), 13, false);
    LogPaneFont = createSharedFont(QStringLiteral("Courier"), 14, true);
}

// The framework's new-document processing of a single-document program: the document, the
// frame (which makes the view), the document's new-document step; then the frame becomes the
// main window and the view gets its initial update.
bool CTidewinderApp::CreateDocumentFrameView()
{
    m_document = std::make_unique<CTidewinderDoc>();
    m_frame = std::make_unique<CMainFrame>(settings, m_commands, *m_document);
    const DocumentContext context{platform::Device::current(), AppFolder, settings.Mail, settings,
                                  *this, LocalAddressText, PortAddressText};
    if (!m_frame->OnCreate() || !m_document->OnNewDocument(context)) {
        m_frame.reset();
        m_document.reset();
        return false;
    }
    m_pMainWnd = m_frame.get();
    m_document->SetDialogs(ClientDialogs(*this, *m_document));
    m_document->RegisterCommands(m_commands);
    m_pMainWnd->view()->OnInitialUpdate();
    return true;
}

bool CTidewinderApp::InitInstance(const QStringList& arguments)
{
    bool namesFile = false;
    if (!ParseCommandLine(arguments, namesFile) || !OpenDevice(arguments) || !ClaimDevice())
        return false;
    const platform::Device& device = platform::Device::current();

    if (!platform::startSockets()) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tidewinder"),
                        loadString(SocketsFailedStringId), QMessageBox::Ok);
        box.exec();
        m_exitCode = StartUpFailed;
        return false;
    }
    FindLocalAddress();

    QApplication::setWindowIcon(loadIcon(ProgramIconId));
    // The per-user profile: the settings key, named after the company (string 200) and the
    // program, exists from here on.
    Settings::createKey(device);

    settings = Settings();
    AppFolder = loadString(AppFolderStringId);
    settings.load(device);

    // Naming a file on the command line only keeps the splash window away: the document is
    // the session itself and reads no file, so the program starts as without one.
    CSplashWnd::EnableSplashScreen(!namesFile && settings.Splash != 0);

    CreateFonts();

    if (!CreateDocumentFrameView()) {
        m_exitCode = StartUpFailed;
        return false;
    }
    m_pMainWnd->show();
    m_exitCode = 0;
    return true;
}

int CTidewinderApp::ExitInstance()
{
    if (m_frame)
        m_frame->close();
    m_pMainWnd = nullptr;
    m_frame.reset();
    m_document.reset();
    settings.save(platform::Device::current());
    m_deviceClaim.reset();
    m_exitCode = 0;
    return m_exitCode;
}

int CTidewinderApp::Run(const QStringList& arguments)
{
    if (!InitInstance(arguments))
        return m_exitCode;
    platform::TerminationSignals termination;
    connect(&termination, &platform::TerminationSignals::terminationRequested, this,
            [this] { m_commands.run(ID_APP_EXIT); });
    QApplication::exec();
    return ExitInstance();
}

void CTidewinderApp::ShowStatus(const QString& text, bool scroll)
{
    platform::ui::inOrder([text, scroll] {
        const CTidewinderApp* app = theApp();
        if (!app || !app->m_pMainWnd)
            return;
        CStatusBox* box = app->m_pMainWnd->statusBox();
        if (!box)
            return;
        box->setFont(app->StatusFont);
        box->showStatus(text, scroll, app->settings.Soft != 0);
    });
}

void CTidewinderApp::ShowStatusId(int id)
{
    ShowStatus(loadString(id), true);
}

void CTidewinderApp::PlayCue(int kind)
{
    switch (static_cast<std::uint16_t>(kind)) {
    case 1:
        platform::playCue(platform::Cue::Default);
        break;
    case 0:
        platform::playCue(platform::Cue::Question);
        break;
    default:
        break;
    }
}

void CTidewinderApp::OnAppAbout()
{
    CAboutDlg dialog(m_pMainWnd);
    dialog.exec();
}

void CTidewinderApp::OnAppExit()
{
    if (m_pMainWnd)
        m_pMainWnd->close();
}

// New keeps the one document: it is the live session, whose connection block and host list
// must not be made a second time. What is safe to repeat of the new-document step is its
// welcome text.
void CTidewinderApp::OnFileNew()
{
    ShowStatusId(WelcomeStringId);
}
