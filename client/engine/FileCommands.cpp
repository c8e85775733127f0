// The document's file commands: download, upload, delete and rename, on the UI thread. They
// act only on what the user selected, never reach outside the current local folder with a
// server's name, never outside the device with a local one, never write the program's own
// files, and send no command line with a line break from outside.

#include "engine/ResumeDecision.h"
#include "engine/SelectionSource.h"
#include "engine/TidewinderDoc.h"
#include "engine/ViewChannel.h"
#include "framework/Settings.h"
#include "framework/StatusSink.h"
#include "hosts/OwnFiles.h"
#include "platform/AnsiCodePage.h"
#include "platform/Device.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <filesystem>

namespace {

const QString MemoryPseudoFile = QStringLiteral("ROM.BIN");

// A name the server listed that may become a file in the current local folder.
bool IsPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace

void CTidewinderDoc::OnDownload()
{
    QString remotePath, localPath, name;
    std::int64_t size = 0;
    if (!m_selection || !m_selection->GetRemoteSelection(remotePath, localPath, size, name) || !IsPlainFileName(name)) {
        ShowStatusId(IDS_CANNOT_DOWNLOAD);
        return;
    }
    const std::optional<QByteArray> argument = RemoteArgument(remotePath);
    if (!argument)
        return;
    // The bytes go to a sibling of the target; it replaces the target once they are all there.
    const std::optional<std::filesystem::path> target = m_device->nativePath(localPath.chopped(name.size()), name);
    if (target && IsOwnDataFile(*m_device, m_appFolder, *target)) {
        ShowStatusId(IDS_OWN_FILE);
        return;
    }
    std::unique_ptr<platform::IncomingFile> received = target ? IncomingFileFor(*target, *argument) : nullptr;
    if (!received)
        return;
    if (ImageMode)
        OnBinary();
    else
        OnAscii();
    ShowStatusId(IDS_DOWNLOAD_STARTING);
    CommandRequest request;
    request.argument = *argument;
    request.received = std::move(received);
    request.length = static_cast<std::uint64_t>(size);
    StartTransfer(CMD_RETR, std::move(request));
}

// With resume on, a binary download goes to the partial file of this remote file on this server
// and account, which keeps what arrives should the download end early. A partial file that
// another download holds, or one that cannot be had, leaves a plain sibling.
std::unique_ptr<platform::IncomingFile> CTidewinderDoc::IncomingFileFor(const std::filesystem::path& target,
                                                                        const QByteArray& remotePath) const
{
    const CHostProfile* profile = m_controlBlock->profile.get();
    if (m_settings->ResumeDownloads && ImageMode && profile) {
        const std::string tag = PartialFileTag(profile->Address, m_controlBlock->port, profile->UserName, remotePath);
        if (std::unique_ptr<platform::IncomingFile> part = platform::IncomingFile::resumable(target, tag))
            return part;
    }
    return platform::IncomingFile::create(target);
}

void CTidewinderDoc::OnUpload()
{
    if (ImageMode)
        OnBinary();
    else
        OnAscii();
    QString localPath, remotePath, name;
    std::int64_t size = 0;
    if (!m_selection || !m_selection->GetLocalSelection(localPath, remotePath, size, name))
        return;
    const std::optional<QByteArray> argument = RemoteArgument(remotePath);
    if (!argument)
        return;
    CommandRequest request;
    request.argument = *argument;
    if (localPath == MemoryPseudoFile) {
        request.memoryBase = m_rom.RomBase;
        size = m_rom.RomLength;
    } else {
        request.file = platform::DeviceFile::openForReading(m_device->nativePath(localPath));
        if (!request.file) {
            ShowStatusId(IDS_ABORTED);
            return;
        }
    }
    ShowStatusId(IDS_UPLOAD_STARTING);
    request.length = static_cast<std::uint64_t>(size);
    StartTransfer(CMD_STOR, std::move(request));
}

void CTidewinderDoc::OnDelete()
{
    if (!m_selection)
        return;
    if (m_selection->pane() == SelectionSource::PaneRemote && m_connected)
        DeleteRemote();
    else if (m_selection->pane() == SelectionSource::PaneLocal)
        DeleteLocal();
}

void CTidewinderDoc::DeleteRemote()
{
    QString remotePath, localPath, name;
    std::int64_t size = 0;
    if (!m_selection->GetRemoteSelection(remotePath, localPath, size, name)) {
        ShowStatusId(IDS_CANNOT_DELETE);
        return;
    }
    if (m_settings->ConfirmDelete && !(m_dialogs.confirm && m_dialogs.confirm(loadString(IDS_CONFIRM_DELETE))))
        return;
    const std::optional<QByteArray> argument = RemoteArgument(remotePath);
    if (!argument)
        return;
    // The control worker sends DELE once the commands before it have been answered; its reply
    // reports the outcome.
    CommandRequest request;
    request.argument = *argument;
    PostCommand(CMD_DELETE, std::move(request));
}

void CTidewinderDoc::DeleteLocal()
{
    QString localPath, remotePath, name;
    std::int64_t size = 0;
    if (!m_selection->GetLocalSelection(localPath, remotePath, size, name) || localPath == MemoryPseudoFile) {
        ShowStatusId(IDS_CANNOT_DELETE);
        return;
    }
    if (m_settings->ConfirmDelete && !(m_dialogs.confirm && m_dialogs.confirm(loadString(IDS_CONFIRM_DELETE))))
        return;
    if (m_device->removeFile(localPath)) {
        ShowStatusId(IDS_DELETED);
        PostRefresh(0);
    } else {
        ShowStatusId(IDS_CANNOT_DELETE);
    }
}

void CTidewinderDoc::OnRename()
{
    if (!m_selection)
        return;
    if (m_selection->pane() == SelectionSource::PaneRemote && m_connected)
        RenameRemote();
    else if (m_selection->pane() == SelectionSource::PaneLocal)
        RenameLocal();
}

void CTidewinderDoc::RenameRemote()
{
    QString remotePath, localPath, name;
    std::int64_t size = 0;
    if (!m_selection->GetRemoteSelection(remotePath, localPath, size, name)) {
        ShowStatusId(IDS_CANNOT_RENAME);
        return;
    }
    QString oldName = remotePath;
    QString newName = remotePath;
    if (!m_dialogs.rename || !m_dialogs.rename(oldName, newName))
        return;
    const std::optional<QByteArray> from = RemoteArgument(oldName);
    const std::optional<QByteArray> to = from ? RemoteArgument(newName) : std::nullopt;
    if (!to)
        return;
    // RNFR, and RNTO when the server is ready for it, go out through the control worker.
    CommandRequest request;
    request.argument = *from;
    request.newName = *to;
    PostCommand(CMD_RENAME, std::move(request));
}

void CTidewinderDoc::RenameLocal()
{
    QString localPath, remotePath, name;
    std::int64_t size = 0;
    if (!m_selection->GetLocalSelection(localPath, remotePath, size, name) || localPath == MemoryPseudoFile) {
        ShowStatusId(IDS_CANNOT_RENAME);
        return;
    }
    QString oldName = localPath;
    QString newName = localPath;
    if (!m_dialogs.rename || !m_dialogs.rename(oldName, newName))
        return;
    // Both names are device paths (a bare name stays in the file's folder): neither can lead
    // out of the device. An existing file is not replaced.
    if (!newName.startsWith(QLatin1Char('\\')))
        newName = localPath.left(localPath.lastIndexOf(QLatin1Char('\\')) + 1) + newName;
    if (IsOwnDataFile(*m_device, m_appFolder, m_device->nativePath(newName))) {
        ShowStatusId(IDS_OWN_FILE);
        return;
    }
    if (m_device->renameFile(oldName, newName)) {
        ShowStatusId(IDS_RENAMED);
        PostRefresh(0);
    } else {
        ShowStatusId(IDS_CANNOT_RENAME);
    }
}

void CTidewinderDoc::PostRefresh(std::uintptr_t pane)
{
    m_view->Post({WM_FTP_REFRESH_PANE, pane});
}
