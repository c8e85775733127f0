#include "hosts/DocumentCommands.h"

#include "engine/TidewinderDoc.h"
#include "hosts/HostCommands.h"
#include "hosts/OptionCommands.h"
#include "resources/StringTable.h"
#include "framework/CommandIds.h"
#include "framework/CommandTable.h"
#include "shell/MainFrame.h"
#include "shell/TidewinderApp.h"

namespace {

constexpr int ConnectingStringId = 129;   // "Connecting to host "
constexpr int CancelledStringId = 137;    // "Cancelled."
constexpr int PleaseWaitStringId = 138;   // ". Please wait..."

// The Connect command: the user picks the profile to connect to.
void OnConnect(CTidewinderApp& app, CTidewinderDoc& document)
{
    document.SetHostChooser([&app, &document] {
        return RunConnectDialog(app.mainWindow(), document.m_hostList, app.settings.Dial);
    });
    document.ToggleConnection();
}

// A command of the document: runs only while the application has one.
Command documentCommand(void (*handler)(CTidewinderApp&, CTidewinderDoc&))
{
    return {[handler] {
                CTidewinderApp& app = *theApp();
                handler(app, *app.document());
            },
            [] { return theApp() && theApp()->document(); }, nullptr};
}

} // namespace

void RegisterDocumentCommands(CommandTable& commands)
{
    Command connect = documentCommand(&OnConnect);
    connect.checked = [] { return theApp() && theApp()->document() && theApp()->document()->IsConnected(); };
    commands.add(ID_FTP_CONNECT, std::move(connect));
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
