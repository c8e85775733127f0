/*
 * Connects the document's menu commands and FTP dialogs to the functions that run them. Each
 * command looks up the application and its document when it runs, then passes the handler their
 * settings, host list or ROM range.
 */
#include "hosts/DocumentCommands.h"

#include "engine/TidewinderDoc.h"
#include "hosts/HostCommands.h"
#include "hosts/MessageBoxSeam.h"
#include "hosts/OptionCommands.h"
#include "hosts/RenameDlg.h"
#include "resources/StringTable.h"
#include "framework/CommandIds.h"
#include "framework/CommandTable.h"
#include "shell/MainFrame.h"
#include "shell/TidewinderApp.h"

namespace {

// A command of the document: runs only while the application has one.
Command documentCommand(void (*handler)(CTidewinderApp&, CTidewinderDoc&))
{
    // Nothing is checked for null here: the second function, which tests for both the application
    // and its document, must have returned true first. The handler is a plain function pointer, so
    // the lambdas given to it cannot capture anything.
    return {[handler] {
                CTidewinderApp& app = *theApp();
                handler(app, *app.document());
            },
            [] { return theApp() && theApp()->document(); }, nullptr};
}

} // namespace

DocumentDialogs ClientDialogs(CTidewinderApp& app, CTidewinderDoc& document)
{
    // The closures hold references, so the application and the document must outlive the returned
    // dialogs.
    return {[&app, &document] {
                return RunConnectDialog(app.mainWindow(), document.m_hostList, app.settings.Dial);
            },
            [&app](const QString& question) { return askYesNo(app.mainWindow(), question); },
            [&app](QString& oldName, QString& newName) {
                CRenameDlg dialog(app.mainWindow());
                dialog.m_oldName = oldName;
                dialog.m_newName = newName;
                // Cancelling leaves both of the caller's names untouched; accepting changes only
                // the new one.
                if (dialog.exec() != QDialog::Accepted)
                    return false;
                newName = dialog.m_newName;
                return true;
            }};
}

void RegisterDocumentCommands(CommandTable& commands)
{
    commands.add(ID_OPTIONS_HOSTS, documentCommand([](CTidewinderApp& app, CTidewinderDoc& doc) {
        OnHosts(app.mainWindow(), doc.m_hostList, app.settings.Mail);
    }));
    commands.add(ID_OPTIONS_GENERAL, documentCommand([](CTidewinderApp& app, CTidewinderDoc&) {
        OnGeneralOptions(app.mainWindow(), app.settings);
    }));
    commands.add(ID_OPTIONS_CONNECTION, documentCommand([](CTidewinderApp& app, CTidewinderDoc&) {
        OnConnectionOptions(app.mainWindow(), app.settings);
    }));
    commands.add(ID_OPTIONS_ROM_TRANSFER, documentCommand([](CTidewinderApp& app, CTidewinderDoc& doc) {
        OnRomTransfer(app.mainWindow(), doc.m_rom.RomBase, doc.m_rom.RomLength);
    }));
}
