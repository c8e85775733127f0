#pragma once

#include "engine/FtpMessages.h"
#include "engine/SelectionSource.h"
#include "framework/CommandTable.h"
#include "views/LogStore.h"
#include "views/RemotePane.h"

#include <QBasicTimer>
#include <QFont>
#include <QTreeWidget>
#include <QWidget>
#include <cstdint>
#include <memory>

class CTidewinderDoc;
class LocalPane;
class StatusSink;
struct Settings;

// What the view is handed by the frame that makes it.
struct ViewContext {
    const Settings& settings;
    StatusSink& status;
    CommandTable& commands;
    QFont treePaneFont;
    QFont logPaneFont;
};

// The client's only view: the local and the remote tree, one of them in front, or the log of
// the protocol lines painted by the view itself. It receives the engine's messages and runs the
// reply actions that drive the engine on.
class CTidewinderView : public QWidget, public FtpMessageHandler, public RemoteFolderRequests, public SelectionSource {
    Q_OBJECT
public:
    enum TimerId { KeepAliveTimer = 2 };

    CTidewinderView(CTidewinderDoc& document, const ViewContext& context, QWidget* parent);
    ~CTidewinderView() override;

    CTidewinderDoc& GetDocument() const { return m_document; }

    // Runs once, when the frame has become the main window.
    void OnInitialUpdate();

    void OnFtpMessage(const FtpMessage& message) override;
    void ChangeRemoteFolder(const QString& path) override;
    void RequestWorkingFolder() override;

    void OnViewLocal();
    void OnViewRemote();
    void OnViewLog();
    void OnViewRefresh();

    // What the document's commands act on: the selected local file with the remote path it
    // would get, and the selected remote file with the local path it would get.
    bool GetLocalSelection(QString& localPath, QString& remotePath, std::int64_t& size, QString& name) const override;
    bool GetRemoteSelection(QString& remotePath, QString& localPath, std::int64_t& size, QString& name) const override;

    Pane pane() const override { return m_pane; }
    const LogStore& log() const { return m_logLines; }
    LocalPane& localPane() const { return *m_localPane; }
    RemotePane& remotePane() const { return *m_remotePane; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void OnFtpConnected(const ConnectionBlock& block);
    void OnFtpDisconnected();
    void OnFtpListing(const QByteArray& listing, ListingStyle style);
    void OnFtpSent(const QByteArray& line);
    void OnFtpReceived(const QByteArray& reply, std::uint16_t answers);
    void OnFtpRefreshPane(std::uintptr_t pane);
    // The reply actions, by what the reply answered (a command word of the engine).
    void OnReplyLine(const QByteArray& line, std::uint16_t answers);
    void ShowPane(Pane pane);
    void RegisterCommands();

    CTidewinderDoc& m_document;
    const Settings& m_settings;
    StatusSink& m_status;
    CommandTable& m_commands;
    const QFont m_logFont;

    Pane m_pane = PaneLocal;
    LogStore m_logLines;
    std::unique_ptr<LocalPane> m_localPane;
    std::unique_ptr<RemotePane> m_remotePane;
    QBasicTimer m_keepAliveTimer;
    std::vector<CommandTable::Registration> m_registrations;
};
