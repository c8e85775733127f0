/*
 * Builds the main menu, the tool bar and the keyboard shortcuts from tables and calls written out
 * in code. All three ask the same CommandActions object for an action per entry, so a command
 * reached from several places has several actions with one id, and CommandActions keeps their
 * state in step. The menus trigger that refresh themselves when they open.
 */
#include "shell/FrameResources.h"

#include "framework/CommandIds.h"
#include "resources/Artwork.h"
#include "shell/CommandActions.h"
#include "shell/ToolBarCtrl.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QWidget>

namespace {

constexpr int ImageSize = 16;

// One key combination and the command it runs. An id may stand in several rows, but a key in only
// one: Qt treats a shortcut shared by two enabled actions in a window as ambiguous and triggers
// neither.
struct Accelerator {
    QKeyCombination key;
    int id;
};

} // namespace

void buildMenu128(QMenuBar* menuBar, CommandActions& actions)
{
    const auto item = [&actions](QMenu* menu, int id, const char* text) {
        menu->addAction(actions.create(id, QString::fromUtf8(text)));
    };

    QMenu* app = menuBar->addMenu(QStringLiteral("App"));
    QMenu* options = app->addMenu(QStringLiteral("Options"));
    item(options, ID_OPTIONS_GENERAL, "General...");
    item(options, ID_OPTIONS_CONNECTION, "Connection...");
    item(options, ID_OPTIONS_HOSTS, "Hosts...");
    item(options, ID_OPTIONS_ROM_TRANSFER, "ROM Transfer...");
    app->addSeparator();
    item(app, ID_APP_EXIT, "Exit");

    QMenu* ftp = menuBar->addMenu(QStringLiteral("FTP"));
    item(ftp, ID_FTP_CONNECT, "Connect...");
    QMenu* transfer = ftp->addMenu(QStringLiteral("Transfer"));
    item(transfer, ID_FTP_ASCII, "ASCII");
    item(transfer, ID_FTP_BINARY, "Binary");
    ftp->addSeparator();
    item(ftp, ID_FTP_UPLOAD, "Upload...");
    item(ftp, ID_FTP_DOWNLOAD, "Download...");
    item(ftp, ID_FTP_DELETE, "Delete");
    item(ftp, ID_FTP_RENAME, "Rename...");
    ftp->addSeparator();
    item(ftp, ID_FTP_STOP, "Stop");

    QMenu* view = menuBar->addMenu(QStringLiteral("View"));
    item(view, ID_VIEW_MENUBAR, "Menu Bar");
    item(view, ID_VIEW_TOOLBAR, "Tool Bar");
    item(view, ID_VIEW_TOOLBAR_LEFT, "Tool Bar left");
    view->addSeparator();
    item(view, ID_VIEW_LOCAL, "Local");
    item(view, ID_VIEW_REMOTE, "Remote");
    item(view, ID_VIEW_LOG, "Log");
    view->addSeparator();
    item(view, ID_VIEW_REFRESH, "Refresh");

    // The & makes the following letter the Alt key mnemonic.
    QMenu* help = menuBar->addMenu(QStringLiteral("&Help"));
    item(help, ID_APP_ABOUT, "&About Tidewinder...");

    // Each menu sends aboutToShow only for itself, so submenus are listed too. A new menu has to
    // be added here, or opening it will not bring its items up to date.
    for (QMenu* menu : {app, options, ftp, transfer, view, help})
        QObject::connect(menu, &QMenu::aboutToShow, &actions, &CommandActions::refresh);
}

bool loadToolBar128(CToolBarCtrl* toolBar, CommandActions& actions)
{
    const QPixmap strip = loadBitmap(IDB_TOOLBAR);
    // Checked before any action is made, so a failure leaves the tool bar as it was.
    if (strip.isNull())
        return false;
    // The rows follow the order of the pictures in the strip. Moving, adding or removing a row
    // shifts the picture of every later button unless the strip changes with it.
    const struct {
        int id;
        const char* text;
    } buttons[] = {
        {ID_FTP_CONNECT, "Connect..."},
        {ID_SPACER_1, ""},
        {ID_FTP_UPLOAD, "Upload..."},
        {ID_FTP_STOP, "Stop"},
        {ID_FTP_DOWNLOAD, "Download..."},
        {ID_SPACER_2, ""},
        {ID_VIEW_LOCAL, "Local"},
        {ID_VIEW_REMOTE, "Remote"},
        {ID_VIEW_LOG, "Log"},
        {ID_SPACER_2, ""},
        {ID_VIEW_MENUBAR, "Menu Bar"},
        {ID_APP_EXIT, "Exit"},
    };
    int image = 0;
    for (const auto& button : buttons) {
        QAction* action = actions.create(button.id, QString::fromUtf8(button.text));
        // Cuts out the square for this row: Stop is row 3 and takes x from 48 to 63. Spacers use
        // up a square as well, so the 12 rows span 192 pixels.
        action->setIcon(QIcon(strip.copy(image * ImageSize, 0, ImageSize, ImageSize)));
        toolBar->addButton(action);
        ++image;
    }
    return true;
}

void addAccelerators128(QWidget* window, CommandActions& actions)
{
    const Accelerator keys[] = {
        {Qt::CTRL | Qt::Key_N, ID_FILE_NEW},         {Qt::CTRL | Qt::Key_O, ID_FILE_OPEN},
        {Qt::CTRL | Qt::Key_S, ID_FILE_SAVE},        {Qt::CTRL | Qt::Key_Z, ID_EDIT_UNDO},
        {Qt::CTRL | Qt::Key_X, ID_EDIT_CUT},         {Qt::CTRL | Qt::Key_C, ID_EDIT_COPY},
        {Qt::CTRL | Qt::Key_V, ID_EDIT_PASTE},       {Qt::ALT | Qt::Key_Backspace, ID_EDIT_UNDO},
        {Qt::SHIFT | Qt::Key_Delete, ID_EDIT_CUT},   {Qt::CTRL | Qt::Key_Insert, ID_EDIT_COPY},
        {Qt::SHIFT | Qt::Key_Insert, ID_EDIT_PASTE}, {QKeyCombination(Qt::Key_F6), ID_NEXT_PANE},
        {Qt::SHIFT | Qt::Key_F6, ID_PREV_PANE},
    };
    for (const Accelerator& key : keys) {
        // These actions appear in no menu and need no text. A shortcut fires only while its action
        // is enabled, so the last refresh decides whether the key works.
        QAction* action = actions.create(key.id, QString());
        action->setShortcut(QKeySequence(key.key));
        action->setShortcutContext(Qt::WindowShortcut);
        // Without being added to a widget the action's shortcut would have no window to work in.
        window->addAction(action);
    }
}
