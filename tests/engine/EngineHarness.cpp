/*
 * Connects a document for a test, builds its transfer requests and records what the engine shows
 * and sends to its view. The status recorder can be called from several threads: one mutex guards
 * its lists, and texts are recorded either at once or later through the UI bridge, while cues are
 * recorded at once. The view recorder has no lock and relies on running on the UI thread. It
 * stores each message and then answers replies by asking the document for a listing or the working
 * folder, so a session moves on only while the test runs the event loop.
 */
#include "EngineHarness.h"

#include "engine/ReplyReader.h"
#include "engine/ReplyStep.h"
#include "platform/UiBridge.h"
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
    // % and * bind equally and run left to right: process id 4321 gives 321, then 3210, so port
    // 13210. The highest block starts at 29990, which fits 16 bits.
    return static_cast<std::uint16_t>(FirstPort + QCoreApplication::applicationPid() % Blocks * BlockSize);
}

bool ConnectAndWait(CTidewinderDoc& document, const CHostProfile& profile, int timeoutMs)
{
    // One deadline covers both waits, so time spent on the old session's goodbye is taken from the
    // time left for the login.
    const QDeadlineTimer deadline(timeoutMs);
    // pyftpdlib 1.5.7 can lose a new session when the last one's QUIT comes after it: closing
    // the old session unregisters a descriptor number that the new one has taken over.
    while (document.IsSayingGoodbye() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!document.ConnectToHost(profile))
        return false;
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
    // A file that could not be opened leaves request.file empty, and the length stays 0 instead of
    // reading through a null pointer.
    request.length = request.file ? static_cast<std::uint64_t>(request.file->size()) : 0;
    return request;
}

void RecordingStatus::ShowStatus(const QString& text, bool)
{
    // The text is captured by value because the lambda may run after the caller's string is gone.
    // Having no id, it adds to m_texts alone, so positions in texts() and ids() need not match.
    show([this, text] { record(std::nullopt, text); });
}

void RecordingStatus::ShowStatusId(int id)
{
    // Recorded first, so the callback already finds this id in ids(). record() has released the
    // lock by then, which lets the callback call the accessors without a deadlock.
    show([this, id] {
        record(id, loadString(id));
        if (m_shown)
            m_shown(id);
    });
}

void RecordingStatus::PlayCue(int kind)
{
    // Cues bypass the bridge, so waitForCue() can see them while the thread that would run the
    // event loop is blocked in it.
    std::lock_guard guard(m_lock);
    m_cues.push_back(kind);
    m_played.notify_all();
}

void RecordingStatus::showThroughBridge(std::function<void(int id)> shown)
{
    // Set before the flag: show() reads the flag under the same lock, so a call that finds it set
    // also finds the callback in place.
    m_shown = std::move(shown);
    std::lock_guard guard(m_lock);
    m_bridged = true;
}

bool RecordingStatus::waitForCue(int kind, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_lock);
    // The list is searched before any waiting, so a cue played earlier counts and returns at once,
    // on repeated calls too, until clear() empties the list.
    return m_played.wait_for(lock, timeout, [&] { return std::ranges::find(m_cues, kind) != m_cues.end(); });
}

void RecordingStatus::record(std::optional<int> id, const QString& text)
{
    std::lock_guard guard(m_lock);
    if (id)
        m_ids.push_back(*id);
    m_texts.push_back(text);
}

void RecordingStatus::show(std::function<void()> show)
{
    bool bridged = false;
    {
        // Only the flag is read under the lock. Held any longer, it would deadlock with record(),
        // which takes the same non-recursive mutex.
        std::lock_guard guard(m_lock);
        bridged = m_bridged;
    }
    if (!bridged) {
        show();
        return;
    }
    // The queued call holds only a weak reference to m_alive, which expires with this sink. The
    // check must come before show(), whose lambda uses the sink through its captured pointer.
    platform::ui::inOrder([alive = std::weak_ptr<bool>(m_alive), show = std::move(show)] {
        if (alive.lock())
            show();
    });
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
    // Forgets the records only; the bridge setting and its callback stay in force.
    std::lock_guard guard(m_lock);
    m_ids.clear();
    m_texts.clear();
    m_cues.clear();
}

void RecordingView::attach(CTidewinderDoc& document)
{
    // Set before attaching, because runReplyAction() uses the pointer without a check as soon as
    // replies arrive.
    m_document = &document;
    document.AttachView(*this);
}

// Runs on the UI thread (the test's thread), like the real view.
void RecordingView::OnFtpMessage(const FtpMessage& message)
{
    // Stored before it is acted on: the action calls into the document, and any message that this
    // brings about must be recorded after the one that caused it.
    m_messages.push_back(message);
    if (message.id == WM_FTP_RECEIVED) {
        runReplyAction(message.text, message.answers);
    } else if (message.id == WM_FTP_LISTING) {
        m_listings.push_back(message.text);
    }
}

// The view's steps on replies, without the tree: the engine has acted on the rest.
void RecordingView::runReplyAction(const QByteArray& reply, std::uint16_t answers)
{
    switch (replyStepFor(answers, ReplyReader::codeOf(reply))) {
    case ReplyStep::ShowFolderAndList:
    case ReplyStep::List:
        m_document->RequestListing();
        break;
    case ReplyStep::StartAgain:
        m_document->RequestWorkingFolder();
        break;
    case ReplyStep::None:
        break;
    }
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

std::vector<std::uint16_t> RecordingView::answersTo(const QByteArray& reply) const
{
    std::vector<std::uint16_t> answered;
    for (const FtpMessage& message : m_messages) {
        // Matches the whole text of the reply, and a reply logged twice gives two entries.
        if (message.id == WM_FTP_RECEIVED && message.text == reply)
            answered.push_back(message.answers);
    }
    return answered;
}

std::vector<QByteArray> RecordingView::listings() const
{
    return m_listings;
}

std::vector<std::uintptr_t> RecordingView::listingStyles() const
{
    // Entry i belongs to entry i of listings(), since each listing message adds to both and
    // clear() empties both.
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
