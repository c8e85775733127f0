#include "EngineHarness.h"

#include "engine/ReplyReader.h"
#include "resources/StringTable.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <algorithm>

std::uint16_t TestDataPort()
{
    constexpr int FirstPort = 10000; // below the system's ephemeral ports
    constexpr int Blocks = 2000;
    constexpr int BlockSize = 10; // more than any one test's transfers need
    return static_cast<std::uint16_t>(FirstPort + QCoreApplication::applicationPid() % Blocks * BlockSize);
}

bool ConnectAndWait(CTidewinderDoc& document, const CHostProfile& profile, int timeoutMs)
{
    if (!document.ConnectToHost(profile))
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    while (document.IsConnecting() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return document.IsConnected();
}

CommandRequest DownloadRequest(const QByteArray& remote, const QString& local, std::uint64_t length)
{
    CommandRequest request;
    request.argument = remote;
    request.received = platform::IncomingFile::create(QFile::encodeName(local).toStdString());
    request.length = length;
    return request;
}

CommandRequest UploadRequest(const QString& local, const QByteArray& remote)
{
    CommandRequest request;
    request.argument = remote;
    request.file = platform::DeviceFile::openForReading(QFile::encodeName(local).toStdString());
    request.length = request.file ? static_cast<std::uint64_t>(request.file->size()) : 0;
    return request;
}

void RecordingStatus::ShowStatus(const QString& text, bool)
{
    std::lock_guard guard(m_lock);
    m_texts.push_back(text);
}

void RecordingStatus::ShowStatusId(int id)
{
    std::lock_guard guard(m_lock);
    m_ids.push_back(id);
    m_texts.push_back(loadString(id));
}

void RecordingStatus::PlayCue(int kind)
{
    std::lock_guard guard(m_lock);
    m_cues.push_back(kind);
}

std::vector<int> RecordingStatus::ids() const
{
    std::lock_guard guard(m_lock);
    return m_ids;
}

std::vector<QString> RecordingStatus::texts() const
{
    std::lock_guard guard(m_lock);
    return m_texts;
}

std::vector<int> RecordingStatus::cues() const
{
    std::lock_guard guard(m_lock);
    return m_cues;
}

bool RecordingStatus::showedId(int id) const
{
    std::lock_guard guard(m_lock);
    return std::ranges::find(m_ids, id) != m_ids.end();
}

void RecordingStatus::clear()
{
    std::lock_guard guard(m_lock);
    m_ids.clear();
    m_texts.clear();
    m_cues.clear();
}

void RecordingView::attach(CTidewinderDoc& document)
{
    m_document = &document;
    document.AttachView(*this);
}

// Runs on the UI thread (the test's thread), like the real view.
void RecordingView::OnFtpMessage(const FtpMessage& message)
{
    m_messages.push_back(message);
    if (message.id == WM_FTP_RECEIVED) {
        runReplyAction(message.text, message.answers);
    } else if (message.id == WM_FTP_LISTING) {
        m_listings.push_back(message.text);
    }
}

// The view's reply actions, without the tree: the engine has acted on the rest.
void RecordingView::runReplyAction(const QByteArray& reply, std::uint16_t answers)
{
    const int code = ReplyReader::codeOf(reply);
    if ((answers == CMD_PWD && code == 257) || (answers == CMD_CWD && code >= 200 && code < 300))
        m_document->RequestListing();
    else if (answers == CMD_CWD && code >= 400 && code != 421)
        m_document->RequestWorkingFolder();
}

int RecordingView::count(FtpMessageId id) const
{
    return static_cast<int>(std::ranges::count(m_messages, id, &FtpMessage::id));
}

std::vector<QByteArray> RecordingView::sentLines() const
{
    std::vector<QByteArray> lines;
    for (const FtpMessage& message : m_messages) {
        if (message.id == WM_FTP_SENT)
            lines.push_back(message.text);
    }
    return lines;
}

std::vector<QByteArray> RecordingView::replies() const
{
    std::vector<QByteArray> texts;
    for (const FtpMessage& message : m_messages) {
        if (message.id == WM_FTP_RECEIVED)
            texts.push_back(message.text);
    }
    return texts;
}

std::vector<QByteArray> RecordingView::listings() const
{
    return m_listings;
}

std::vector<std::uintptr_t> RecordingView::listingStyles() const
{
    return wParamsOf(WM_FTP_LISTING);
}

std::vector<std::uintptr_t> RecordingView::refreshes() const
{
    return wParamsOf(WM_FTP_REFRESH_PANE);
}

std::vector<std::uintptr_t> RecordingView::wParamsOf(FtpMessageId id) const
{
    std::vector<std::uintptr_t> values;
    for (const FtpMessage& message : m_messages) {
        if (message.id == id)
            values.push_back(message.wParam);
    }
    return values;
}

void RecordingView::clear()
{
    m_messages.clear();
    m_listings.clear();
}
