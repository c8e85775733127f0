// The document's commands of the menu "FTP" and the tool bar, with the rules that enable and
// check them: a transfer in progress (busy) leaves only Connect (to disconnect) and Stop.

#include "engine/SelectionSource.h"
#include "engine/TidewinderDoc.h"
#include "framework/CommandIds.h"
#include "framework/CommandTable.h"

// Fills the command table with the document's FTP commands, each made of an action, an enabling
// rule and a checked rule, in that order. The rules are closures over the document that read its
// state whenever they are called, so nothing here has to be updated when a connection or transfer
// changes. What the table returns for each command is kept in m_registrations.
void CTidewinderDoc::RegisterCommands(CommandTable& commands)
{
    const auto add = [&](int id, CommandTable::Command command) {
        m_registrations.push_back(commands.add(id, std::move(command)));
    };
    // Without a selection source the local pane counts as the one in front, so Upload then depends
    // on idle alone.
    const auto pane = [this] { return m_selection ? m_selection->pane() : SelectionSource::PaneLocal; };
    const auto idle = [this] { return m_connected && !IsBusy(); };
    const auto handler = [this](void (CTidewinderDoc::*on)()) { return [this, on] { (this->*on)(); }; };

    add(ID_FTP_CONNECT, {handler(&CTidewinderDoc::ToggleConnection), nullptr, [this] { return m_connected != 0; }});
    add(ID_FTP_ASCII, {handler(&CTidewinderDoc::OnAscii), idle, [this] { return ImageMode == 0; }});
    add(ID_FTP_BINARY, {handler(&CTidewinderDoc::OnBinary), idle, [this] { return ImageMode == 1; }});
    add(ID_FTP_UPLOAD,
        {handler(&CTidewinderDoc::OnUpload), [=] { return pane() == SelectionSource::PaneLocal && idle(); }, nullptr});
    add(ID_FTP_DOWNLOAD, {handler(&CTidewinderDoc::OnDownload),
                          [=] { return pane() == SelectionSource::PaneRemote && idle(); }, nullptr});
    // Unlike idle, this rule asks for no connection: either file pane will do while nothing is
    // busy.
    const auto fileCommandEnabled = [=, this] { return pane() != SelectionSource::PaneLog && !IsBusy(); };
    add(ID_FTP_DELETE, {handler(&CTidewinderDoc::OnDelete), fileCommandEnabled, nullptr});
    add(ID_FTP_RENAME, {handler(&CTidewinderDoc::OnRename), fileCommandEnabled, nullptr});
    add(ID_FTP_STOP, {handler(&CTidewinderDoc::OnStop), [this] { return IsBusy(); }, nullptr});
}
