/*
 * Joins the local tree, the remote tree and the protocol log in one widget, and moves a session on
 * as messages arrive. OnFtpMessage sorts the messages; sent and received text goes to the log
 * store, and the action lines of a reply go to OnReplyLine, which may ask the document for the
 * next step. The shared g_quietSelection is raised on connect, disconnect and refresh, and lowered
 * once a remote listing is shown. OnInitialUpdate has to run before a pane is switched or a
 * connection is reported, as it creates the trees.
 */
#include "views/TidewinderView.h"

#include "engine/TidewinderDoc.h"
#include "framework/CommandIds.h"
#include "framework/CommandTable.h"
#include "framework/Settings.h"
#include "framework/StatusSink.h"
#include "platform/Device.h"
#include "resources/StringIds.h"
#include "views/LocalPane.h"
#include "views/LogPane.h"
#include "views/QuietSelection.h"
#include "views/ReplyLog.h"

#include <QPainter>
#include <QTimerEvent>
#include <QTreeWidget>

namespace {

constexpr int KeepAlivePeriod = 60000; // ms

} // namespace

// The view passes itself to the remote pane as its RemoteFolderRequests, so a folder selected
// there comes back through ChangeRemoteFolder and goes on to the document. Both panes exist when
// the document learns of the view, though their trees do not yet.
CTidewinderView::CTidewinderView(CTidewinderDoc& document, const ViewContext& context, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
    , m_settings(context.settings)
    , m_status(context.status)
    , m_commands(context.commands)
    , m_logFont(context.logPaneFont)
    , m_localPane(std::make_unique<LocalPane>(this, context.status, platform::Device::current(), document.m_rom,
                                              context.treePaneFont))
    , m_remotePane(std::make_unique<RemotePane>(this, context.status, *this, context.treePaneFont))
{
    g_quietSelection = 1;
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    m_document.AttachView(*this);
    m_document.SetSelectionSource(*this);
    RegisterCommands();
}

CTidewinderView::~CTidewinderView()
{
    // Members are destroyed after this body, so the document lets go of the view while its panes
    // and log are still whole.
    m_document.DetachView();
    g_quietSelection = 1;
}

void CTidewinderView::OnInitialUpdate()
{
    m_status.ShowStatusId(IDS_WELCOME);
    if (!m_document.m_hostList.empty())
        m_status.ShowStatusId(IDS_TAP_TO_CONNECT);
    m_document.ShowLoadNotice(this);
    m_localPane->CreateLocalPane();
    m_remotePane->CreateRemotePane();
    // Sets the visibility alone; ShowPane would also move the keyboard focus.
    m_remotePane->tree()->hide();
    m_localPane->tree()->show();
}

void CTidewinderView::OnFtpMessage(const FtpMessage& message)
{
    switch (message.id) {
    case WM_FTP_CONNECTED:
        OnFtpConnected(*message.block);
        break;
    case WM_FTP_DISCONNECTED:
        OnFtpDisconnected();
        break;
    case WM_FTP_TRANSFER_DONE:
        m_status.ShowStatusId(IDS_COMPLETED);
        break;
    case WM_FTP_LISTING:
        OnFtpListing(message.text, message.wParam == LISTING_MACHINE ? ListingStyle::Machine : ListingStyle::Long);
        break;
    case WM_FTP_SENT:
        OnFtpSent(message.text);
        break;
    case WM_FTP_RECEIVED:
        OnFtpReceived(message.text, message.answers);
        break;
    case WM_FTP_RESERVED:
        break;
    case WM_FTP_REFRESH_PANE:
        OnFtpRefreshPane(message.wParam);
        break;
    }
}

void CTidewinderView::OnFtpConnected(const ConnectionBlock& block)
{
    // Only the local pane gives way to the remote one; a user who is reading the log stays there.
    if (m_pane == PaneLocal)
        ShowPane(PaneRemote);
    g_quietSelection = 1;
    m_remotePane->OnConnected(*block.profile);
    m_keepAliveTimer.start(KeepAlivePeriod, this);
}

void CTidewinderView::OnFtpDisconnected()
{
    if (m_pane == PaneRemote)
        ShowPane(PaneLocal);
    g_quietSelection = 1;
    m_remotePane->OnDisconnected();
    m_keepAliveTimer.stop();
}

void CTidewinderView::OnFtpListing(const QByteArray& listing, ListingStyle style)
{
    // The flag is lowered after ShowListing, not before: selecting the current folder there can
    // run the selection handler, which would request the same folder once more if the flag were
    // already 0.
    m_remotePane->ShowListing(listing, style);
    g_quietSelection = 0;
}

void CTidewinderView::OnFtpSent(const QByteArray& line)
{
    m_logLines.AddLogLine(SentLogLine(line));
    // While another pane is up the line is only stored; ShowPane repaints when the log is opened.
    if (m_pane == PaneLog)
        update();
}

void CTidewinderView::OnFtpReceived(const QByteArray& reply, std::uint16_t answers)
{
    ReceivedReply received = ReadReceivedReply(reply, m_settings.OmitDrivel != 0);
    for (LogLine& line : received.lines)
        m_logLines.AddLogLine(std::move(line));
    if (m_pane == PaneLog)
        update();
    // Actions run after the whole reply is in the log, so a command that they cause is logged
    // behind it.
    for (const QByteArray& line : received.actionLines)
        OnReplyLine(line, answers);
}

void CTidewinderView::OnFtpRefreshPane(std::uintptr_t pane)
{
    g_quietSelection = 1;
    // Any value but 0 means the remote pane. It is refreshed by changing to the folder it already
    // shows: the 2xx reply makes OnReplyLine request a new listing.
    if (pane)
        m_document.ChangeRemoteFolder(m_remotePane->remotePath());
    else
        m_localPane->RefreshLocalFolder();
}

// The replies that move the view on. The engine has already acted on the rest: a transfer's
// go-ahead and end, a refusal's status text, a lost connection.
void CTidewinderView::OnReplyLine(const QByteArray& line, std::uint16_t answers)
{
    const int code = ReplyCode(line);
    // The answered command is tested as well as the code, because codes are shared: 257 also
    // answers MKD, and ShowWorkingFolder would then add a second folder chain to the tree. A
    // refused CWD takes the longer way round: reset, working folder, 257, listing. 421 is left
    // out, as the server is closing the connection.
    if (answers == CMD_PWD && code == 257) {
        m_remotePane->ShowWorkingFolder(line);
        m_document.RequestListing();
    } else if (answers == CMD_CWD && code >= 200 && code < 300) {
        m_document.RequestListing();
    } else if (answers == CMD_CWD && code >= 400 && code != 421) {
        // The server is not where the tree says: start again from its working folder.
        m_remotePane->ResetRemoteTree();
    }
}

void CTidewinderView::OnViewLocal()
{
    ShowPane(PaneLocal);
}

void CTidewinderView::OnViewRemote()
{
    ShowPane(PaneRemote);
}

void CTidewinderView::OnViewLog()
{
    ShowPane(PaneLog);
}

void CTidewinderView::OnViewRefresh()
{
    g_quietSelection = 1;
    if (m_pane == PaneRemote)
        m_document.ChangeRemoteFolder(m_remotePane->remotePath());
    else
        m_localPane->RefreshLocalFolder();
}

void CTidewinderView::ShowPane(Pane pane)
{
    QTreeWidget* const local = m_localPane->tree();
    QTreeWidget* const remote = m_remotePane->tree();
    // The tree is shown before it is given the focus, which a hidden widget cannot take. For the
    // log both trees are hidden, which uncovers the view's own surface for paintEvent.
    local->setVisible(pane == PaneLocal);
    remote->setVisible(pane == PaneRemote);
    if (pane == PaneLocal)
        local->setFocus();
    else if (pane == PaneRemote)
        remote->setFocus();
    m_pane = pane;
    update();
}

bool CTidewinderView::GetLocalSelection(QString& localPath, QString& remotePath, std::int64_t& size,
                                        QString& name) const
{
    if (!m_localPane->GetSelection(localPath, name, size))
        return false;
    // Once a folder below the root has been selected, remotePath() ends in a slash, so "/pub/" and
    // "a.txt" give "/pub/a.txt". When there is no usable local selection, remotePath is left as it
    // came.
    remotePath = m_remotePane->remotePath() + name;
    return true;
}

bool CTidewinderView::GetRemoteSelection(QString& remotePath, QString& localPath, std::int64_t& size,
                                         QString& name) const
{
    if (!m_remotePane->GetSelection(remotePath, name, size))
        return false;
    localPath = m_localPane->localPath() + name;
    return true;
}

void CTidewinderView::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The trees are child widgets and paint themselves; the view draws only the log.
    if (m_pane != PaneLog)
        return;
    QPainter painter(this);
    PaintLog(painter, m_logLines, m_logFont, m_settings.MenuBar != 0);
}

void CTidewinderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (QTreeWidget* tree : {m_localPane->tree(), m_remotePane->tree()}) {
        // The remote tree is null until OnInitialUpdate, and a resize may come earlier.
        if (tree)
            tree->resize(size());
    }
}

void CTidewinderView::timerEvent(QTimerEvent* event)
{
    // The setting is read at each tick, so changing it takes effect within a period without
    // restarting the timer.
    if (event->timerId() == m_keepAliveTimer.timerId() && m_settings.CheckAlive)
        m_document.CheckHostAlive();
    QWidget::timerEvent(event);
}

void CTidewinderView::ChangeRemoteFolder(const QString& path)
{
    m_document.ChangeRemoteFolder(path);
}

void CTidewinderView::RequestWorkingFolder()
{
    m_document.RequestWorkingFolder();
}

void CTidewinderView::RegisterCommands()
{
    // The callbacks capture the view, so they must not run after it is gone; m_registrations keeps
    // what add() returns. The last callback is true while the command's own pane is the one shown.
    const auto paneCommand = [this](void (CTidewinderView::*handler)(), Pane pane) {
        return CommandTable::Command{[this, handler] { (this->*handler)(); }, nullptr,
                                     [this, pane] { return m_pane == pane; }};
    };
    m_registrations.push_back(m_commands.add(ID_VIEW_LOCAL, paneCommand(&CTidewinderView::OnViewLocal, PaneLocal)));
    m_registrations.push_back(m_commands.add(ID_VIEW_REMOTE, paneCommand(&CTidewinderView::OnViewRemote, PaneRemote)));
    m_registrations.push_back(m_commands.add(ID_VIEW_LOG, paneCommand(&CTidewinderView::OnViewLog, PaneLog)));
    m_registrations.push_back(
        m_commands.add(ID_VIEW_REFRESH, {[this] { OnViewRefresh(); }, [this] { return m_pane != PaneLog; }, nullptr}));
}
