/*
 * Connects four option commands to the dialogs that carry them out. The constructor registers a
 * small callable for each command, which calls back into this object; the handler then passes the
 * current main window and the data it works on to a run function. The host list, ROM range and
 * settings are held by reference, so they must outlive this object.
 */
#include "dialogs/DocumentCommands.h"

#include "dialogs/HostCommands.h"
#include "dialogs/OptionCommands.h"
#include "framework/CommandIds.h"
#include "framework/Settings.h"
#include "framework/StatusSink.h"
#include "hosts/RomRange.h"
#include "resources/StringTable.h"

DocumentCommands::DocumentCommands(CommandTable& commands, HostList& hostList, RomRange& rom, Settings& settings,
                                   StatusSink& status, std::function<QWidget*()> mainWindow)
    : m_hostList(hostList)
    , m_rom(rom)
    , m_settings(settings)
    , m_status(status)
    , m_mainWindow(std::move(mainWindow))
{
    // The callable captures `this`, so the object must stay at its address while the registrations
    // are held.
    const auto handler = [this](void (DocumentCommands::*member)()) {
        return CommandTable::Command{[this, member] { (this->*member)(); }, nullptr, nullptr};
    };
    m_registrations.push_back(commands.add(ID_OPTIONS_HOSTS, handler(&DocumentCommands::OnHosts)));
    m_registrations.push_back(commands.add(ID_OPTIONS_GENERAL, handler(&DocumentCommands::OnGeneralOptions)));
    m_registrations.push_back(commands.add(ID_OPTIONS_CONNECTION, handler(&DocumentCommands::OnConnectionOptions)));
    m_registrations.push_back(commands.add(ID_OPTIONS_ROM_TRANSFER, handler(&DocumentCommands::OnRomTransfer)));
}

void DocumentCommands::OnHosts()
{
    runHostsDialog(m_mainWindow(), m_hostList, m_settings.Mail);
}

void DocumentCommands::OnGeneralOptions()
{
    runGeneralOptions(m_mainWindow(), m_settings);
}

void DocumentCommands::OnConnectionOptions()
{
    runConnectionOptions(m_mainWindow(), m_settings);
}

void DocumentCommands::OnRomTransfer()
{
    runRomTransfer(m_mainWindow(), m_rom.RomBase, m_rom.RomLength);
}
