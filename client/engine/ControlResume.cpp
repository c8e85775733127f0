// A download that may resume: its partial file holds what an earlier attempt received. Before
// the data moves, the server tells the remote file's size (SIZE) and last change (MDTM) where
// it offers them; the download starts behind the part when the part belongs to the file as it
// is now, and the server agrees (REST). Whatever else happens, it starts from the first byte.
// A download in binary mode asks SIZE too where the server offers it, with extensions on. A
// download whose size the server named, and one that resumed, is complete only when the file
// has the remote file's size.

#include "engine/ControlWorker.h"
#include "engine/ResumeDecision.h"
#include "framework/StatusSink.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

namespace {

constexpr int RestartAccepted = 350;

} // namespace

void ControlWorker::checkRemoteFile()
{
    Transfer& transfer = *m_transfer;
    const QByteArray& path = m_data.request.argument;
    if (m_features.size && !transfer.sizeAsked) {
        transfer.sizeAsked = true;
        send(CMD_RETR, Step::TransferSize, "SIZE " + path);
        return;
    }
    if (m_features.modificationTime && !transfer.modificationAsked && m_data.request.received->partSize() > 0) {
        transfer.modificationAsked = true;
        send(CMD_RETR, Step::TransferModified, "MDTM " + path);
        return;
    }
    decideResume();
    prepareData();
}

void ControlWorker::onRemoteFileReply(Step step, const QByteArray& reply)
{
    if (step == Step::TransferSize) {
        if (const std::optional<std::uint64_t> size = RemoteSize(reply)) {
            m_data.request.length = *size;
            m_transfer->sizeNamed = true;
        }
    } else {
        m_transfer->remoteModified = RemoteModificationTime(reply);
    }
    checkRemoteFile();
}

// A part written before the remote file last changed belongs to an older version of it.
void ControlWorker::decideResume()
{
    platform::IncomingFile& file = *m_data.request.received;
    const std::uint64_t part = file.partSize();
    const std::optional<std::int64_t> written = file.partWritten();
    const bool changed = m_transfer->remoteModified && written && *m_transfer->remoteModified > *written;
    m_data.request.offset = ResumeOffset(part, m_data.request.length, changed);
    if (m_data.request.offset == 0 && part > 0)
        file.restart();
}

void ControlWorker::onRestartReply(int code)
{
    if (code == RestartAccepted) {
        m_status.ShowStatus(loadString(IDS_DOWNLOAD_RESUMES).arg(m_data.request.offset), true);
    } else {
        m_data.request.offset = 0;
        m_data.request.received->restart();
        m_status.ShowStatusId(IDS_RESUME_REFUSED);
    }
    sendTransferLine();
}

// A resumed file that came out at another size than the server named replaces nothing, and its
// part, which cannot be trusted, goes with it. A fresh download is cut short when fewer bytes
// came than the size named; more are a file that grew while it was read, and it is whole.
bool ControlWorker::arrivedWhole(CommandRequest& request, bool sizeNamed)
{
    const std::uint64_t arrived = request.received->partSize();
    if (request.offset == 0 ? !sizeNamed || arrived >= request.length : arrived == request.length)
        return true;
    request.received->dropPart();
    return false;
}
