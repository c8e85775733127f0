// The SFTP worker's listings and transfers. A listing becomes the Unix long listing that the
// view reads from FTP servers; a download writes its sibling file and is complete only once
// every byte is written and the server has confirmed the close; an upload sends the file (or
// the device's memory, for "ROM.BIN") and is complete once the server has confirmed the close.
// Stop is looked at between the requests of a transfer.

#include "engine/SftpWorker.h"
#include "engine/UploadChunk.h"

#include "engine/ViewChannel.h"
#include "framework/StatusSink.h"
#include "resources/StringIds.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cstring>

namespace {

using Entry = platform::SftpEntry;

// A download asks for this much at a time, and the library keeps four times as much asked for
// ahead. An upload's buffer slides (sendFile): between half of it and all of it is under way.
// Larger downloads measured slower on loopback; larger uploads gained nothing more, as the
// server's channel window then bounds what is under way.
constexpr std::size_t DownloadBufferSize = 2 * 1024 * 1024;
constexpr std::size_t UploadBufferSize = 4 * 1024 * 1024;
// The most text a listing may have, as for FTP: a longer one fails.
constexpr qsizetype MaxListing = 64 * 1024 * 1024;
constexpr int FailedCue = 0;
constexpr int DoneCue = 1;

QByteArray permissionText(const Entry& entry)
{
    static const char kinds[] = {'-', 'd', 'l', '?'};
    QByteArray text(1, kinds[static_cast<int>(entry.kind)]);
    static const char letters[] = "rwxrwxrwx";
    for (int bit = 0; bit < 9; ++bit)
        text += (entry.permissions & (0400u >> bit)) ? letters[bit] : '-';
    return text;
}

// "Jan 05 2024": a date that the listing parser reads in every line, whatever its age.
QByteArray dateText(const Entry& entry)
{
    const QDateTime modified = QDateTime::fromSecsSinceEpoch(entry.modified.value_or(0), Qt::UTC);
    return QLocale::c().toString(modified, QStringLiteral("MMM dd yyyy")).toLatin1();
}

// A name that can be a line of a listing and an entry of the tree.
bool isListed(const QByteArray& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('\n') && !name.contains('\r');
}

QByteArray listingLine(const Entry& entry)
{
    return permissionText(entry) + " 1 " + QByteArray::number(entry.owner) + ' ' + QByteArray::number(entry.group) + ' '
           + QByteArray::number(entry.size) + ' ' + dateText(entry) + ' ' + entry.name + "\r\n";
}

} // namespace

std::size_t SftpWorker::transferBufferSize(std::uint16_t command) const
{
    return command == CMD_STOR ? UploadBufferSize : DownloadBufferSize;
}

void SftpWorker::list()
{
    m_phase = Phase::Transfer;
    logRequest("OPENDIR " + m_folder);
    QByteArray listing;
    bool tooLong = false;
    const Result result = m_session->listFolder(m_folder, [&](const Entry& entry) {
        if (isListed(entry.name))
            listing += listingLine(entry);
        tooLong = listing.size() > MaxListing;
        return !tooLong && !m_stopSince;
    });
    m_phase = Phase::Request;
    if (result == Result::Done && tooLong) {
        updateBusy(false);
        m_status.ShowStatusId(IDS_LISTING_TOO_LONG);
    } else if (result == Result::Done && !m_stopSince) {
        updateBusy(false);
        m_view->Post({WM_FTP_LISTING, 0, listing, m_control.get()});
    } else {
        endTransfer(result == Result::Done ? Result::Interrupted : result, CMD_LIST, false);
    }
}

void SftpWorker::download(CommandRequest& request)
{
    m_phase = Phase::Transfer;
    const QByteArray& path = request.argument;
    logRequest("OPEN " + path + " READ");
    Result result = m_session->openFile(path, false);
    bool written = true;
    if (result == Result::Done) {
        TransferProgress progress(m_status, TransferProgress::nameOf(request), request.length);
        result = receiveFile(request, progress, written);
        result = closeFile(path, result);
    }
    m_phase = Phase::Request;
    if (result == Result::Done && written && request.received->replaceTarget())
        finishTransfer(CMD_RETR);
    else
        endTransfer(result, CMD_RETR, result == Result::Done);
}

void SftpWorker::upload(CommandRequest& request)
{
    m_phase = Phase::Transfer;
    const QByteArray& path = request.argument;
    logRequest("OPEN " + path + " WRITE");
    Result result = m_session->openFile(path, true);
    bool read = true;
    if (result == Result::Done) {
        TransferProgress progress(m_status, TransferProgress::nameOf(request), request.length);
        result = sendFile(request, progress, read);
        result = closeFile(path, result);
    }
    if (request.file)
        request.file->close();
    m_phase = Phase::Request;
    if (result == Result::Done && read)
        finishTransfer(CMD_STOR);
    else
        endTransfer(result, CMD_STOR, result == Result::Done);
}

// Reads until the server says the file has ended. `written` turns false when the local file
// cannot take the bytes; a Stop between reads ends the transfer as Interrupted.
SftpWorker::Result SftpWorker::receiveFile(CommandRequest& request, TransferProgress& progress, bool& written)
{
    std::uint64_t total = 0;
    for (;;) {
        // Looked for at every read: a fast server may never leave the socket to be waited for.
        noteInterruption();
        if (m_stopSince || m_quit)
            return Result::Interrupted;
        std::size_t got = 0;
        const Result result = m_session->read(request.buffer.data(), request.buffer.size(), got);
        if (result != Result::Done)
            return result;
        if (got == 0) {
            progress.show(total, true);
            // The last buffered bytes reach the disk only now: a full disk shows here.
            written = request.received->flush();
            return Result::Done;
        }
        if (request.received->write(request.buffer.data(), static_cast<qint64>(got)) != static_cast<qint64>(got)) {
            written = false;
            return Result::Done;
        }
        total += got;
        progress.show(total, false);
    }
}

// Sends the file's bytes, or the device's memory; `read` turns false when they cannot be read.
// The buffer slides: what the server has not yet taken stays at its front, to be offered again
// (the session does not send it twice), and the next bytes are read in behind it as soon as
// half the buffer is free, so that the writes under way do not run out between two reads.
// After a Stop or a failed read nothing more is read, but the writes under way are still
// answered before the close, however long the server takes with them: the library may have
// sent a write in part, and the close would put the session out of step behind it.
SftpWorker::Result SftpWorker::sendFile(CommandRequest& request, TransferProgress& progress, bool& read)
{
    char* const buffer = request.buffer.data();
    const std::size_t size = request.buffer.size();
    std::uint64_t total = 0;        // what the server has taken
    std::size_t start = 0, end = 0; // the bytes read that it has not taken yet
    bool allRead = request.length == 0;
    for (;;) {
        // Looked for at every write: a fast server may never leave the socket to be waited for.
        noteInterruption();
        const bool ending = m_stopSince || m_quit;
        if (!allRead && read && !ending && end - start <= size / 2) {
            std::memmove(buffer, buffer + start, end - start);
            end -= start;
            start = 0;
            const qint64 chunk = ReadUploadChunk(request, m_links.memory, m_links.kernelModeSwitch, total + end,
                                                 buffer + end, size - end);
            if (chunk == -2)
                m_status.ShowStatusId(IDS_MEMORY_FAULT);
            read = chunk >= 0;
            end += static_cast<std::size_t>(std::max<qint64>(chunk, 0));
            // A file that has become shorter since it was chosen ends early: what was read is sent.
            allRead = chunk == 0 || total + end == request.length;
        }
        if (start == end)
            break;
        if (!read || ending)
            m_phase = Phase::Request;
        std::size_t taken = 0;
        const Result result = m_session->write(buffer + start, end - start, taken);
        if (result != Result::Done)
            return result;
        start += taken;
        total += taken;
        progress.show(total, false);
    }
    if (read && !allRead)
        return Result::Interrupted;
    if (read)
        progress.show(total, true);
    return Result::Done;
}

// Closes the remote file while the session is in step: after the transfer's own requests were
// answered, or a refusal, or a Stop between them. The transfer is Done only when the close is.
SftpWorker::Result SftpWorker::closeFile(const QByteArray& path, Result transferred)
{
    const bool inStep
        = m_session->inStep()
          && (transferred == Result::Done || transferred == Result::Refused || transferred == Result::Interrupted);
    if (!inStep || m_quit)
        return transferred;
    // The close is not given up for a Stop: it ends the transfer anyway.
    m_phase = Phase::Request;
    logRequest("CLOSE " + path);
    const Result closed = m_session->closeFile();
    return transferred == Result::Done || closed == Result::Lost ? closed : transferred;
}

void SftpWorker::finishTransfer(std::uint16_t command)
{
    // Idle before the view hears of the end: whoever the end wakes finds the engine ready.
    updateBusy(false);
    m_status.PlayCue(DoneCue);
    m_view->Post({WM_FTP_TRANSFER_DONE});
    m_view->Post({WM_FTP_REFRESH_PANE, command == CMD_STOR ? 1u : 0u});
}

// The one place a transfer that did not complete ends: `localFailure` when this side could not
// read or write its file, a refusal with the server's word, a Stop (Interrupted), or a loss.
void SftpWorker::endTransfer(Result result, std::uint16_t command, bool localFailure)
{
    updateBusy(false);
    if (result == Result::Refused) {
        fail(result, command, IDS_REJECTED);
        return;
    }
    m_status.PlayCue(FailedCue);
    m_status.ShowStatusId(IDS_ABORTED);
    // The Stop that ended this transfer is told of here, with the transfers it took from the queue.
    m_stopSince.reset();
    m_stoppedWaiting = 0;
    if (localFailure || m_quit || (result == Result::Interrupted && m_session->inStep()))
        return;
    loseConnection(result == Result::Interrupted ? IDS_DATA_STALLED : IDS_CONNECTION_LOST);
}
