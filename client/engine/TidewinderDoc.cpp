#include "engine/TidewinderDoc.h"

#include "engine/ControlChannel.h"
#include "engine/ControlWorker.h"
#include "engine/DocumentContext.h"
#include "engine/ViewChannel.h"
#include "framework/MessageBoxSeam.h"
#include "framework/Settings.h"
#include "framework/StatusSink.h"
#include "hosts/DefaultHosts.h"
#include "hosts/HostStore.h"
#include "platform/AnsiCodePage.h"
#include "platform/DeviceMemory.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <algorithm>

namespace {

constexpr std::size_t ListingBufferSize = 100000;
constexpr qsizetype ArgumentBytes = 259; // the most a command's argument may hold

} // namespace

CTidewinderDoc::CTidewinderDoc() = default;

CTidewinderDoc::~CTidewinderDoc()
{
    EndEngine();
}

bool CTidewinderDoc::OnNewDocument(const DocumentContext& context)
{
    m_device = &context.device;
    m_appFolder = context.appFolder;
    m_settings = &context.settings;
    m_status = &context.status;
    KernelModeSwitch = nullptr;
    // A block exists even before the first connection, so IsBusy and PostCommand have one to work
    // on.
    m_controlBlock = std::make_shared<ConnectionBlock>();
    m_memory = std::make_unique<platform::DeviceMemory>(context.device);
    LoadHosts(m_hostList, context.device, context.appFolder, &m_loadNotice);
    if (m_hostList.empty())
        SeedDefaultHosts(m_hostList, context.defaultMail);
    return true;
}

void CTidewinderDoc::ShowLoadNotice(QWidget* parent)
{
    // Taking the notice out leaves an empty one behind, so a second call shows nothing.
    const HostsNotice notice = std::exchange(m_loadNotice, {});
    if (!notice.status.isEmpty())
        m_status->ShowStatus(notice.status, true);
    if (!notice.message.isEmpty())
        showMessageBox(parent, notice.message);
}

void CTidewinderDoc::OnCloseDocument()
{
    // A document that was never set up has no list of its own to write over the file.
    if (m_device) {
        HostsNotice notice;
        SaveHosts(m_hostList, *m_device, m_appFolder, &notice);
        if (!notice.message.isEmpty())
            showMessageBox(nullptr, notice.message);
    }
    ClearHosts(m_hostList);
    // An attempt to connect that is still under way ends too.
    if (m_connected || m_connecting)
        ToggleConnection();
}

void CTidewinderDoc::AttachView(FtpMessageHandler& view)
{
    m_view = std::make_unique<ViewChannel>(view);
}

void CTidewinderDoc::DetachView()
{
    // The channel is closed but kept, so code that still holds it can go on calling it and its
    // messages are dropped.
    if (m_view)
        m_view->Close();
    m_selection = nullptr;
}

void CTidewinderDoc::SetDialogs(DocumentDialogs dialogs)
{
    m_dialogs = std::move(dialogs);
}

void CTidewinderDoc::SetSelectionSource(const SelectionSource& selection)
{
    m_selection = &selection;
}

bool CTidewinderDoc::IsBusy() const
{
    // A connection attempt counts as busy by its own flag; busyEvent covers transfers. The null
    // check allows the question before OnNewDocument has made a block.
    return m_connecting || (m_controlBlock && m_controlBlock->busyEvent.test());
}

std::optional<QByteArray> CTidewinderDoc::RemoteArgument(const QString& path) const
{
    // Converted first, because the limit counts the bytes of the argument and not the characters
    // of the path. In a double-byte code page 130 two-byte characters make 260 bytes, one more
    // than the 259 allowed.
    const QByteArray argument = platform::wideToAnsi(path);
    if (!FitsInCommandLine(argument)) {
        ShowStatusId(IDS_LINE_BREAK_IN_NAME);
        return std::nullopt;
    }
    if (argument.size() > ArgumentBytes) {
        ShowStatusId(IDS_PATH_TOO_LONG);
        return std::nullopt;
    }
    return argument;
}

void CTidewinderDoc::ChangeRemoteFolder(const QString& path)
{
    if (!m_connected)
        return;
    const std::optional<QByteArray> folder = RemoteArgument(path);
    if (!folder)
        return;
    ShowStatusId(IDS_SETTING_FOLDER);
    CommandRequest request;
    request.argument = *folder;
    PostCommand(CMD_CWD, std::move(request));
}

void CTidewinderDoc::RequestWorkingFolder()
{
    if (!m_connected)
        return;
    ShowStatusId(IDS_GETTING_FOLDER);
    PostCommand(CMD_PWD);
}

void CTidewinderDoc::RequestListing()
{
    if (!m_connected)
        return;
    ShowStatusId(IDS_GETTING_LISTING);
    // The buffer is obtained before anything is queued, so a shortage of memory leaves the queue
    // as it was. It then moves into the request, which owns it from there on.
    platform::PageBuffer buffer = platform::PageBuffer::commit(ListingBufferSize);
    if (!buffer) {
        showMessageBox(nullptr, loadString(IDS_NO_MEMORY));
        return;
    }
    CommandRequest request;
    request.length = ListingBufferSize;
    request.buffer = std::move(buffer);
    PostCommand(CMD_LIST, std::move(request));
}

bool CTidewinderDoc::StartTransfer(std::uint16_t command, CommandRequest request)
{
    const std::size_t size
        = m_controlThread ? m_controlThread->transferBufferSize(command) : SessionWorker::TransferChunkSize;
    request.buffer = platform::PageBuffer::commit(size);
    if (!request.buffer) {
        showMessageBox(nullptr, loadString(IDS_NO_MEMORY));
        return false;
    }
    PostCommand(command, std::move(request));
    return true;
}

void CTidewinderDoc::OnAscii()
{
    SetTransferType(0);
}

void CTidewinderDoc::OnBinary()
{
    SetTransferType(1);
}

// The mode changes whatever the server answers: the next transfer sends it again anyway.
void CTidewinderDoc::SetTransferType(std::int32_t imageMode)
{
    ImageMode = imageMode;
    ShowStatusId(imageMode ? IDS_MODE_BINARY : IDS_MODE_ASCII);
    // Offline only the stored mode changes, since there is no server to tell.
    if (!m_connected)
        return;
    CommandRequest request;
    request.argument = imageMode ? "I" : "A";
    PostCommand(CMD_TYPE, std::move(request));
}

void CTidewinderDoc::OnStop()
{
    // While connecting there is no transfer to stop, so the attempt itself is ended.
    if (m_connecting)
        Disconnect();
    else
        PostCommand(CMD_STOP);
}

void CTidewinderDoc::PostCommand(std::uint16_t command, CommandRequest request)
{
    if (IsTransferCommand(command))
        request.passive = m_settings->PassiveMode != 0;
    m_controlBlock->requests.post(command, std::move(request));
    MarkPoint(m_probe, EngineProbe::Point::CommandPosted);
}

void CTidewinderDoc::ShowStatusId(int id) const
{
    m_status->ShowStatusId(id);
}

bool CTidewinderDoc::IsSayingGoodbye() const
{
    return std::ranges::any_of(m_endingWorkers,
                               [](const std::unique_ptr<SessionWorker>& worker) { return !worker->finished(); });
}

// The view is going: nothing reaches it any more, and every worker ends now. A worker still
// saying goodbye to its server stops waiting for the answer.
void CTidewinderDoc::EndEngine()
{
    if (m_view)
        m_view->Close();
    if (m_controlThread)
        PostCommand(CMD_QUIT);
    m_connectCursor.reset();
    RetireControlWorker();
    for (const std::unique_ptr<SessionWorker>& worker : m_endingWorkers)
        worker->hurry();
    m_endingWorkers.clear();
}
