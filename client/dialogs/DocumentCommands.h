#pragma once

#include "framework/CommandTable.h"
#include "hosts/HostProfile.h"

#include <functional>
#include <vector>

class QWidget;
class StatusSink;
struct RomRange;
struct Settings;

// The document's commands that work through the client's option dialogs: Hosts (32789),
// General (32778) and Connection (32779) options, and ROM Transfer (32800). They act
// on the document's host list and ROM range and on the live settings, and are registered for
// as long as this object lives: the shell makes one together with the document.
class DocumentCommands {
public:
    // `mainWindow` gives the owner of the dialogs (none while the program starts or ends).
    DocumentCommands(CommandTable& commands, HostList& hostList, RomRange& rom, Settings& settings, StatusSink& status,
                     std::function<QWidget*()> mainWindow);

private:
    void OnHosts();
    void OnGeneralOptions();
    void OnConnectionOptions();
    void OnRomTransfer();

    HostList& m_hostList;
    RomRange& m_rom;
    Settings& m_settings;
    StatusSink& m_status;
    std::function<QWidget*()> m_mainWindow;
    std::vector<CommandTable::Registration> m_registrations;
};
