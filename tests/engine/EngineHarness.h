#pragma once

// What the engine's tests stand in for: the status box and the view, recording what reaches
// them; the view also runs the reply actions that drive the engine, as the real one does.

#include "engine/FtpMessages.h"
#include "engine/TidewinderDoc.h"
#include "framework/StatusSink.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The first data port for the document of this test. Tests run side by side: each process takes
// a block of ports of its own (neighbouring process ids get neighbouring blocks), so that the
// active-mode transfers of two tests never reach for the same port.
std::uint16_t TestDataPort();

// Connects as the Connect command does and runs the event loop until the login has ended:
// true when the document is connected.
bool ConnectAndWait(CTidewinderDoc& document, const CHostProfile& profile, int timeoutMs = 10000);

// A download of `remote` into a sibling that replaces `local` when complete, as the Download
// command makes it; an upload of `local` to `remote`. Empty requests when a file cannot be had.
CommandRequest DownloadRequest(const QByteArray& remote, const QString& local, std::uint64_t length);
CommandRequest UploadRequest(const QString& local, const QByteArray& remote);

// Records texts where they are shown; unless told otherwise, at once, on the caller's thread.
// Cues are recorded where they are played.
class RecordingStatus : public StatusSink {
public:
    void ShowStatus(const QString& text, bool scroll) override;
    void ShowStatusId(int id) override;
    void PlayCue(int kind) override;

    // From now on each text is shown as the application's status box shows it: on the UI
    // thread, in call order through the UI bridge (platform::ui::inOrder), which is where it is
    // recorded then; `shown` runs there right after each text with an id.
    void showThroughBridge(std::function<void(int id)> shown = {});
    // Waits, without running the event loop, until a cue of `kind` has been played.
    bool waitForCue(int kind, std::chrono::milliseconds timeout) const;

    std::vector<int> ids() const;
    std::vector<QString> texts() const;
    std::vector<int> cues() const;
    bool showedId(int id) const;
    // Forgets what has been recorded, so that a long run keeps its memory flat.
    void clear();

private:
    void record(std::optional<int> id, const QString& text);
    // Runs `show` where the text is to be shown; a call still queued when this sink is gone
    // does nothing.
    void show(std::function<void()> show);

    mutable std::mutex m_lock;
    mutable std::condition_variable m_played;
    bool m_bridged = false;
    std::function<void(int id)> m_shown; // used on the UI thread only
    const std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::vector<int> m_ids;
    std::vector<QString> m_texts;
    std::vector<int> m_cues;
};

class RecordingView : public FtpMessageHandler {
public:
    void attach(CTidewinderDoc& document);
    void OnFtpMessage(const FtpMessage& message) override;

    // Counts of a message, the sent lines (as logged) and the replies, the listings' texts.
    int count(FtpMessageId id) const;
    std::vector<QByteArray> sentLines() const;
    std::vector<QByteArray> replies() const;
    // The command that each logging of `reply` answered, in order (CMD_NONE: none).
    std::vector<std::uint16_t> answersTo(const QByteArray& reply) const;
    std::vector<QByteArray> listings() const;
    // How each listing is written: LISTING_LONG or LISTING_MACHINE.
    std::vector<std::uintptr_t> listingStyles() const;
    std::vector<std::uintptr_t> refreshes() const;
    // Forgets the messages and listings received so far.
    void clear();

private:
    void runReplyAction(const QByteArray& reply, std::uint16_t answers);
    // The wParam of each message `id`, in order.
    std::vector<std::uintptr_t> wParamsOf(FtpMessageId id) const;

    CTidewinderDoc* m_document = nullptr;
    std::vector<FtpMessage> m_messages;
    std::vector<QByteArray> m_listings;
};
