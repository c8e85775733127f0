#pragma once

#include "framework/CommandTable.h"

#include <QMainWindow>
#include <memory>
#include <vector>

class CommandActions;
class CStatusBox;
class EncryptionSign;
class CTidewinderDoc;
class CTidewinderView;
class CToolBarCtrl;
class QDockWidget;
class StatusSink;
struct Settings;

// The program's only top-level window: the view in the middle, the command bar (the menu bar)
// at the top, the tool bar at the left or right edge and the status bar with the status box
// at the bottom.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize InitialSize{240, 320};

    CMainFrame(Settings& settings, CommandTable& commands, CTidewinderDoc& document, StatusSink& status);
    ~CMainFrame() override;

    // Builds the view and the bars and shows the splash window when it is enabled.
    // False when a bar or its resource cannot be loaded.
    bool OnCreate();

    CTidewinderView* view() const { return m_view; }
    // The status bar's control 1000; none before the bars are built.
    CStatusBox* statusBox() const { return m_statusBox; }
    QDockWidget* toolBarDock() const { return m_toolBarDock; }
    CToolBarCtrl* toolBar() const { return m_toolBar; }

    // Takes the commands' enabled and checked states over into menus, buttons and keys, and
    // the connection's encryption into its sign.
    void UpdateCommandStates();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateCommandBar();
    void CreateStatusBar();
    bool CreateToolBar();
    void RegisterCommands();
    void RecalcLayout();

    void OnViewMenuBar();
    void OnViewToolBar();
    void OnViewToolBarLeft();

    Settings& m_settings;
    CommandTable& m_commands;
    CTidewinderDoc& m_document;
    StatusSink& m_status;
    std::vector<CommandTable::Registration> m_registrations;
    CommandActions* m_actions = nullptr;
    CTidewinderView* m_view = nullptr;
    QDockWidget* m_statusBar = nullptr;
    CStatusBox* m_statusBox = nullptr;
    QDockWidget* m_toolBarDock = nullptr;
    CToolBarCtrl* m_toolBar = nullptr;
    std::unique_ptr<EncryptionSign> m_encryptionSign;
    bool m_documentClosed = false;
};
