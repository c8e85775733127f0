#include "shell/TidewinderApp.h"

#include "dialogs/CertificateDlg.h"
#include "dialogs/DocumentCommands.h"
#include "dialogs/HostCommands.h"
#include "dialogs/HostKeyDlg.h"
#include "dialogs/RenameDlg.h"
#include "engine/DocumentContext.h"
#include "engine/TidewinderDoc.h"
#include "framework/CommandIds.h"
#include "framework/MessageBoxSeam.h"
#include "platform/AnsiCodePage.h"
#include "platform/Device.h"
#include "platform/Network.h"
#include "platform/SoundCue.h"
#include "platform/TerminationSignals.h"
#include "platform/UiBridge.h"
#include "resources/Artwork.h"
#include "resources/SharedFonts.h"
#include "resources/StringTable.h"
#include "shell/AboutDlg.h"
#include "shell/CommandLine.h"
#include "shell/MainFrame.h"
#include "shell/SplashWnd.h"
#include "shell/StatusBox.h"
#include "views/TidewinderView.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

constexpr int StartUpFailed = 1;

CTidewinderApp* g_app = nullptr;

} // namespace

CTidewinderApp* theApp()
{
    return g_app;
}

CTidewinderApp::CTidewinderApp()
    : m_uiSeams([this] { return static_cast<QWidget*>(m_pMainWnd); })
{
    g_app = this;
    RegisterCommands();
}

CTidewinderApp::~CTidewinderApp()
{
    CloseDocumentFrameView();
    if (g_app == this)
        g_app = nullptr;
}

void CTidewinderApp::RegisterCommands()
{
    m_registrations.push_back(m_commands.add(ID_APP_ABOUT, {[this] { OnAppAbout(); }, nullptr, nullptr}));
    m_registrations.push_back(m_commands.add(ID_APP_EXIT, {[this] { OnAppExit(); }, nullptr, nullptr}));
    m_registrations.push_back(m_commands.add(ID_FILE_NEW, {[this] { OnFileNew(); }, nullptr, nullptr}));
    // Open (Ctrl+O) has no handler: the document is the live session and has no file types,
    // so there is nothing to open and the command shows disabled.
}

bool CTidewinderApp::OpenDevice(const QString& commandLineFolder)
{
    const QString folder = platform::Device::locate(commandLineFolder);
    const std::optional<platform::Device> device = platform::Device::open(folder);
    if (!device) {
        // Started from a desktop launcher, the person sees no terminal: say it in a box too.
        const QString reason = QFileInfo(folder).exists() ? QStringLiteral("it is not a folder")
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

// The framework's new-document processing of a single-document program: the document with its
// commands, the frame (which makes the view), the document's new-document step; then the frame
// becomes the main window and the view gets its initial update.
bool CTidewinderApp::CreateDocumentFrameView()
{
    m_document = std::make_unique<CTidewinderDoc>();
    m_documentCommands
        = std::make_unique<DocumentCommands>(m_commands, m_document->m_hostList, m_document->m_rom, settings, *this,
                                             [this] { return static_cast<QWidget*>(m_pMainWnd); });
    m_frame = std::make_unique<CMainFrame>(settings, m_commands, *m_document, *this);
    const DocumentContext context{platform::Device::current(), AppFolder, settings.Mail, settings, *this};
    if (!m_frame->OnCreate() || !m_document->OnNewDocument(context)) {
        CloseDocumentFrameView();
        return false;
    }
    m_frame->statusBox()->setFont(StatusFont);
    m_pMainWnd = m_frame.get();
    m_document->SetDialogs(ClientDialogs());
    m_document->RegisterCommands(m_commands);
    m_pMainWnd->view()->OnInitialUpdate();
    return true;
}

// The dialogs of the document's FTP commands, over the main window.
DocumentDialogs CTidewinderApp::ClientDialogs()
{
    return {[this] { return runConnectDialog(m_pMainWnd, m_document->m_hostList, settings.Dial); },
            [this](const QString& question) { return askYesNo(m_pMainWnd, question); },
            [this](QString& oldName, QString& newName) {
                CRenameDlg dialog(m_pMainWnd);
                dialog.m_oldName = oldName;
                dialog.m_newName = newName;
                if (dialog.exec() != QDialog::Accepted)
                    return false;
                newName = dialog.m_newName;
                return true;
            },
            [this](const QString& host, std::uint16_t port, const platform::CertificateFacts& facts) {
                return askToTrustCertificate(m_pMainWnd, host, port, facts);
            },
            [this](const QString& host, std::uint16_t port, const QByteArray& pinned,
                   const platform::CertificateFacts& presented) {
                return askToTrustChangedCertificate(m_pMainWnd, host, port, pinned, presented);
            },
            [this](const QString& host, std::uint16_t port, const platform::SshHostKey& key) {
                return askToTrustHostKey(m_pMainWnd, host, port, key);
            },
            [this](const QString& host, std::uint16_t port, const QString& knownFingerprint,
                   const platform::SshHostKey& presented) {
                return askToReplaceHostKey(m_pMainWnd, host, port, knownFingerprint, presented);
            }};
}

void CTidewinderApp::CloseDocumentFrameView()
{
    m_pMainWnd = nullptr;
    m_frame.reset();
    m_documentCommands.reset();
    m_document.reset();
}

bool CTidewinderApp::InitInstance(const QStringList& arguments)
{
    // The display scale is the business of main(): it takes effect before the window system
    // is set up.
    const CommandLine commandLine(arguments);
    if (commandLine.request() != CommandLine::Request::Start) {
        m_exitCode = commandLine.answer();
        return false;
    }
    if (!OpenDevice(commandLine.deviceFolder()) || !ClaimDevice())
        return false;
    const platform::Device& device = platform::Device::current();

    if (!platform::startSockets()) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tidewinder"), loadString(IDS_SOCKETS_FAILED),
                        QMessageBox::Ok);
        box.exec();
        m_exitCode = StartUpFailed;
        return false;
    }
    FindLocalAddress();

    QApplication::setWindowIcon(loadIcon(IDI_PROGRAM));
    // The per-user profile: the settings key, named after the company (string 200) and the
    // program, exists from here on.
    Settings::createKey(device);

    settings = Settings();
    AppFolder = loadString(IDS_APP_FOLDER);
    settings.load(device);

    // Naming a file on the command line only keeps the splash window away: the document is
    // the session itself and reads no file, so the program starts as without one.
    CSplashWnd::EnableSplashScreen(!commandLine.namesFile() && settings.Splash != 0);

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
    CloseDocumentFrameView();
    settings.save(platform::Device::current());
    m_deviceClaim.reset();
    m_exitCode = 0;
    return m_exitCode;
}

int CTidewinderApp::Run(const QStringList& arguments)
{
    // Taken over before start-up, whose boxes wait for a person too.
    platform::TerminationSignals termination;
    connect(&termination, &platform::TerminationSignals::terminationRequested, this,
            [this] { OnTerminationRequested(); });
    if (!InitInstance(arguments))
        return m_exitCode;
    if (!m_terminating)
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

// SIGTERM or SIGINT (a logout, a service manager): the normal end, saving what it saves, but
// without waiting for anyone. The open dialogs are cancelled and every running event loop
// ends (a dialog opened while they unwind returns at once); from here on messages go to
// standard error, and questions are answered No.
void CTidewinderApp::OnTerminationRequested()
{
    m_terminating = true;
    m_uiSeams.stopAsking();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog && dialog->isVisible() && dialog->isModal())
            dialog->reject();
    }
    QCoreApplication::exit(0);
}

// New keeps the one document: it is the live session, whose connection block and host list
// must not be made a second time. What is safe to repeat of the new-document step is its
// welcome text.
void CTidewinderApp::OnFileNew()
{
    ShowStatusId(IDS_WELCOME);
}
