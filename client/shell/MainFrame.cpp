#include "shell/MainFrame.h"

#include "shell/TidewinderApp.h"

#include "engine/TidewinderDoc.h"
#include "framework/CommandIds.h"
#include "framework/Settings.h"
#include "resources/StringTable.h"
#include "shell/CommandActions.h"
#include "shell/EncryptionSign.h"
#include "shell/FrameResources.h"
#include "shell/SplashWnd.h"
#include "shell/StatusBox.h"
#include "shell/ToolBarCtrl.h"
#include "views/TidewinderView.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QProxyStyle>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The application's style, less the resize handles between docked bars.
class NoSeparatorStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_DockWidgetSeparatorExtent)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The empty title of a bar. It asks for no room at all: a widget's default size hint (-1 high)
// would be taken off the bar's height, and the bar would cut a pixel off what it holds.
class NoTitle : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {0, 0}; }
};

// A bar that stays where the program docks it: no title, not movable, not floating.
QDockWidget* makeBar(QMainWindow* frame, const QString& name)
{
    auto* bar = new QDockWidget(frame);
    bar->setObjectName(name);
    bar->setTitleBarWidget(new NoTitle(bar));
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setFeatures(QDockWidget::NoDockWidgetFeatures);
    return bar;
}

} // namespace

CMainFrame::CMainFrame(Settings& settings, CommandTable& commands, CTidewinderDoc& document, StatusSink& status)
    : m_settings(settings)
    , m_commands(commands)
    , m_document(document)
    , m_status(status)
{
    setWindowTitle(loadString(IDS_MAINFRAME).section(QLatin1Char('\n'), 0, 0));
    resize(InitialSize);
    // Placed by the program, in the middle of the screen, so that the splash window can be
    // centred over the frame before the window manager sees it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The bars sit edge to edge with the view, without resize handles between them.
    // (A style of the frame's own: a style sheet would pass on to the dialogs it owns and change
    // their fonts and sizes.)
    auto* style = new NoSeparatorStyle;
    style->setParent(this);
    setStyle(style);
    // The status bar spans the whole width below the view and the tool bar.
    setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::OnCreate()
{
    m_actions = new CommandActions(m_commands, this);
    const CTidewinderApp& app = *theApp();
    m_view = new CTidewinderView(
        m_document, ViewContext{m_settings, m_status, m_commands, app.TreePaneFont, app.LogPaneFont}, this);
    setCentralWidget(m_view);
    RegisterCommands();

    CreateCommandBar();
    CreateStatusBar();
    if (!CreateToolBar())
        return false;
    if (!m_settings.MenuBar)
        menuBar()->hide();
    if (!m_settings.ToolBar)
        m_toolBarDock->hide();
    addAccelerators128(this, *m_actions);
    RecalcLayout();

    // The framework's idle-time update: whenever the event loop runs out of work.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &CMainFrame::UpdateCommandStates);

    CSplashWnd::ShowSplashScreen(this);
    return true;
}

void CMainFrame::CreateCommandBar()
{
    buildMenu128(menuBar(), *m_actions);
}

void CMainFrame::CreateStatusBar()
{
    m_statusBar = makeBar(this, QStringLiteral("StatusBar"));
    auto* dialog = new QWidget(m_statusBar);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    m_statusBox = new CStatusBox(dialog);
    layout->addWidget(m_statusBox);
    m_statusBar->setWidget(dialog);
    addDockWidget(Qt::BottomDockWidgetArea, m_statusBar);
}

bool CMainFrame::CreateToolBar()
{
    m_toolBarDock = makeBar(this, QStringLiteral("ToolBar"));
    m_toolBarDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_toolBar = new CToolBarCtrl(m_toolBarDock);
    if (!loadToolBar128(m_toolBar, *m_actions))
        return false;
    for (const QToolButton* button : m_toolBar->buttons()) {
        if (button->defaultAction()->data().toInt() == ID_FTP_CONNECT)
            m_encryptionSign = std::make_unique<EncryptionSign>(*button->defaultAction(), m_document);
    }
    m_toolBarDock->setWidget(m_toolBar);
    addDockWidget(m_settings.Left ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea, m_toolBarDock);
    return true;
}

void CMainFrame::RegisterCommands()
{
    m_registrations.push_back(
        m_commands.add(ID_VIEW_MENUBAR, {[this] { OnViewMenuBar(); }, [this] { return m_settings.ToolBar != 0; },
                                         [this] { return m_settings.MenuBar != 0; }}));
    m_registrations.push_back(m_commands.add(
        ID_VIEW_TOOLBAR, {[this] { OnViewToolBar(); }, nullptr, [this] { return m_settings.ToolBar != 0; }}));
    m_registrations.push_back(m_commands.add(
        ID_VIEW_TOOLBAR_LEFT, {[this] { OnViewToolBarLeft(); }, nullptr, [this] { return m_settings.Left != 0; }}));
}

void CMainFrame::UpdateCommandStates()
{
    m_actions->refresh();
    if (m_encryptionSign)
        m_encryptionSign->refresh();
}

void CMainFrame::RecalcLayout()
{
    layout()->activate();
}

void CMainFrame::OnViewMenuBar()
{
    menuBar()->setVisible(!m_settings.MenuBar);
    RecalcLayout();
    m_settings.MenuBar = m_settings.MenuBar ? 0 : 1;
}

void CMainFrame::OnViewToolBar()
{
    m_toolBarDock->setVisible(!m_settings.ToolBar);
    RecalcLayout();
    m_settings.ToolBar = m_settings.ToolBar ? 0 : 1;
}

void CMainFrame::OnViewToolBarLeft()
{
    addDockWidget(m_settings.Left ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea, m_toolBarDock);
    RecalcLayout();
    m_settings.Left = m_settings.Left ? 0 : 1;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!m_documentClosed) {
        m_documentClosed = true;
        m_document.OnCloseDocument();
    }
    event->accept();
}
