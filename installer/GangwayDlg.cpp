/*
 * Leads the user through one installation in a modal dialog. DoModal runs OnInitDialog first,
 * which connects to the device and reads the INI file, and the event loop starts only when both
 * succeed. The first press of the default button hands the device, the INI path and the name
 * source gathered at start-up to an Installer; the next press closes the dialog as accepted.
 * m_installStarted tells the two presses apart, and m_device has to be filled before OnProceed
 * runs, because it is dereferenced there without a test.
 */
#include "GangwayDlg.h"

#include "AboutDlg.h"
#include "Artwork.h"
#include "DesktopRegistry.h"
#include "DeviceConnection.h"
#include "Installer.h"
#include "ProfileReader.h"
#include "StringTable.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace gangway {

namespace {

const QByteArray kSection = "Zenda";

// Shows the wait cursor while it lives.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // Override cursors form a stack in Qt, so a copy would restore twice for a single override.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The label starts without a parent; the dialog becomes its owner once the layouts holding it are
// installed there.
QLabel* pictureLabel(const QPixmap& pixmap)
{
    auto* label = new QLabel;
    label->setPixmap(pixmap);
    return label;
}

} // namespace

CGangwayDlg::CGangwayDlg(GangwayContext context, QWidget* parent)
    : QDialog(parent)
    , m_context(std::move(context))
    , m_icon(applicationIcon())
{
    setWindowTitle(QStringLiteral("Gangway for Windows CE by Zenda Development Ltd."));
    // A caption without the system-menu box; as a top-level window it shows in the task bar.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    // A placeholder text: OnInitDialog puts the program's name here before the dialog is shown.
    m_appName = new QLabel(QStringLiteral("Static"));
    m_appName->setObjectName(QString::number(IDC_APPNAME));
    m_appName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_appName->setAlignment(Qt::AlignCenter);
    m_appName->setWordWrap(true);
    m_appName->setMargin(4);
    QFont nameFont = m_appName->font();
    nameFont.setBold(true);
    m_appName->setFont(nameFont);

    auto* welcome = new QVBoxLayout;
    welcome->addWidget(new QLabel(QStringLiteral("Welcome! Press \"Proceed\" to install")), 0, Qt::AlignHCenter);
    welcome->addWidget(m_appName);
    welcome->addWidget(new QLabel(QStringLiteral("on your Windows CE device")), 0, Qt::AlignHCenter);

    auto* top = new QHBoxLayout;
    top->addWidget(pictureLabel(loadIcon(IDR_MAINFRAME)), 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(welcome, 1);
    top->addSpacing(8);
    top->addWidget(pictureLabel(loadIcon(IDI_PROGRAMS)), 0, Qt::AlignTop);

    auto* journey = new QHBoxLayout;
    journey->addStretch();
    journey->addWidget(pictureLabel(loadIcon(IDI_DESKTOP)));
    journey->addWidget(pictureLabel(loadBitmap(IDB_ARROW)));
    journey->addWidget(pictureLabel(loadIcon(IDI_PACKAGE)));
    journey->addWidget(pictureLabel(loadBitmap(IDB_ARROW)));
    journey->addWidget(pictureLabel(loadIcon(IDI_HANDHELD)));
    journey->addStretch();

    m_proceed = new QPushButton(QStringLiteral("Proceed"));
    m_proceed->setObjectName(QString::number(IDC_PROCEED));
    m_proceed->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QString::number(IDC_CANCEL));
    connect(m_proceed, &QPushButton::clicked, this, &CGangwayDlg::OnProceed);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("V1.1")), 0, Qt::AlignBottom);
    bottom->addStretch();
    bottom->addWidget(m_proceed);
    bottom->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(6);
    layout->addLayout(journey);
    layout->addSpacing(6);
    layout->addLayout(bottom);
    // The dialog follows its size hint and cannot be resized by hand, so it grows by itself when
    // the longer program name arrives.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Wide enough for the whole caption in a window manager's title bar (bold, with buttons).
    QFont captionFont = font();
    captionFont.setBold(true);
    // In a vertical layout a strut is a minimum width. A caption measuring 400 pixels makes the
    // layout at least 520 wide.
    layout->addStrut(QFontMetrics(captionFont).horizontalAdvance(windowTitle()) + 120);
}

int CGangwayDlg::DoModal()
{
    // exec() would show the dialog even after an earlier reject(), so a failed start must return
    // before reaching it.
    if (!OnInitDialog())
        return QDialog::Rejected;
    return exec();
}

bool CGangwayDlg::OnInitDialog()
{
    // Minimised, the window shows this icon.
    setWindowIcon(m_icon);

    if (!CheckDeviceConnection()) {
        reject();
        return false;
    }

    // The absolute path is fixed here, so the program started later gets the very file that was
    // checked, whatever its own working folder is.
    m_iniPath = QDir::current().filePath(QStringLiteral("gangway.ini"));
    const QByteArray appNameLong = readProfileString(m_iniPath, kSection, "AppNameLong");
    // A missing file, section or key and an empty value all arrive as empty text, so one message
    // covers them.
    if (appNameLong.isEmpty()) {
        m_context.showMessage(IDS_NO_INI_FILE);
        reject();
        return false;
    }
    // Kept as undecoded bytes, since Installer::install passes them on to deviceAppName; the long
    // name is decoded as UTF-8 for display.
    m_deviceNameSource = readProfileString(m_iniPath, kSection, "AppNameW");
    m_appName->setText(QString::fromUtf8(appNameLong));
    return true;
}

bool CGangwayDlg::CheckDeviceConnection()
{
    const QString folder = DeviceConnection::locate(m_context.arguments, m_context.environment);
    const WaitCursor waitCursor;
    switch (DeviceConnection::connect(folder, m_context.deviceTimeoutMs)) {
    case DeviceStatus::NotAvailable:
        // The one failure that closes the dialog without a message.
        return false;
    case DeviceStatus::Refused:
        m_context.showMessage(IDS_NO_MOBILE_SERVICES);
        return false;
    case DeviceStatus::NoAnswer:
        m_context.showMessage(IDS_NO_DEVICE);
        return false;
    case DeviceStatus::Connected:
        // The device is created only on this path, which is what lets OnProceed rely on it.
        m_device.emplace(folder);
        return true;
    }
    // Reached only for a status outside the cases above, which counts as not connected.
    return false;
}

void CGangwayDlg::OnProceed()
{
    if (m_installStarted) {
        m_context.showMessage(IDS_FINISHED);
        accept();
        return;
    }
    // The installer keeps a reference to this registry, so it is declared first and outlives the
    // installer.
    const DesktopRegistry registry = DesktopRegistry::forUser(m_context.environment);
    Installer installer(*m_device, registry, m_context.startProcess, m_context.childEnvironment());
    if (installer.install(m_iniPath, m_deviceNameSource) == Installer::Result::NoAppManager) {
        m_context.showMessage(IDS_NO_APP_MANAGER);
        reject();
        return;
    }
    // Label and flag change together: from now on the same button only reports the end and closes,
    // and the install steps cannot run a second time.
    m_proceed->setText(QStringLiteral("Finish"));
    m_installStarted = true;
}

void CGangwayDlg::OnSysCommand(int id)
{
    // Windows uses the low four bits of a system command internally, so they are masked off before
    // comparing: 0x0013 becomes 0x0010, which is 16 and matches.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about(this);
        about.exec();
    }
}

void CGangwayDlg::contextMenuEvent(QContextMenuEvent* event)
{
    const QString aboutText = loadString(IDS_ABOUTBOX);
    // Without a text for the entry, no menu opens at all.
    if (aboutText.isEmpty())
        return;
    QMenu menu(this);
    menu.addAction(aboutText, this, [this] { OnSysCommand(IDM_ABOUTBOX); });
    menu.exec(event->globalPos());
}

} // namespace gangway
