// The document's commands of the menu "FTP" and the tool bar, with the rules that enable and
// check them: a transfer in progress (busy) leaves only Connect (to disconnect) and Stop.

#include "engine/SelectionSource.h"
#include "engine/TidewinderDoc.h"
#include "framework/CommandIds.h"
#include "framework/CommandTable.h"

// The rules capture the document and read its state when they are asked, so a change of pane, mode
// or connection needs no new registration.
void CTidewinderDoc::RegisterCommands(CommandTable& commands)
{
    m_commands = &commands;
    // Without a selection source the local pane is assumed, so the rules can still be asked once
    // DetachView has cleared the pointer.
    const auto pane = [this] { return m_selection ? m_selection->pane() : SelectionSource::PaneLocal; };
    const auto idle = [this] { return m_connected && !IsBusy(); };
    // Binds a member function to this document. The member pointer is copied into the returned
    // closure, which therefore refers to none of this function's locals.
    const auto handler = [this](void (CTidewinderDoc::*on)()) { return [this, on] { (this->*on)(); }; };

    // The null rule adds no condition of its own, so the command stays enabled while a transfer or
    // an attempt to connect is under way.
    commands.add(ID_FTP_CONNECT, {handler(&CTidewinderDoc::ToggleConnection), nullptr,
                                  [this] { return m_connected != 0; }});
    commands.add(ID_FTP_ASCII, {handler(&CTidewinderDoc::OnAscii), idle, [this] { return ImageMode == 0; }});
    commands.add(ID_FTP_BINARY, {handler(&CTidewinderDoc::OnBinary), idle, [this] { return ImageMode == 1; }});
    commands.add(ID_FTP_UPLOAD, {handler(&CTidewinderDoc::OnUpload),
                                 [=] { return pane() == SelectionSource::PaneLocal && idle(); }, nullptr});
    commands.add(ID_FTP_DOWNLOAD, {handler(&CTidewinderDoc::OnDownload),
                                   [=] { return pane() == SelectionSource::PaneRemote && idle(); }, nullptr});
    // The connection is not asked about, since local files can be deleted and renamed offline.
    const auto fileCommandEnabled = [=, this] { return pane() != SelectionSource::PaneLog && !IsBusy(); };
    commands.add(ID_FTP_DELETE, {handler(&CTidewinderDoc::OnDelete), fileCommandEnabled, nullptr});
    commands.add(ID_FTP_RENAME, {handler(&CTidewinderDoc::OnRename), fileCommandEnabled, nullptr});
    commands.add(ID_FTP_STOP, {handler(&CTidewinderDoc::OnStop), [this] { return IsBusy(); }, nullptr});
}

void CTidewinderDoc::UnregisterCommands()
{
    if (!m_commands)
        return;
    for (int id : {ID_FTP_CONNECT, ID_FTP_ASCII, ID_FTP_BINARY, ID_FTP_UPLOAD, ID_FTP_DOWNLOAD,
                   ID_FTP_DELETE, ID_FTP_RENAME, ID_FTP_STOP})
        m_commands->remove(id);
    m_commands = nullptr;
}
