#pragma once

#include "engine/CommandRequest.h"
#include "platform/Event.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

// A command waiting for the control worker.
struct PostedCommand {
    std::uint16_t command = CMD_NONE;
    CommandRequest request;
};

// The commands that the UI thread asks one connection's control worker for, oldest first. The
// UI thread posts, which signals `posted`; the control worker looks for Stop and Quit before
// anything else, then takes one command at a time. From the post of a transfer until every
// transfer asked for has ended, `busy` is signalled (the enabling rules of the menu read it).
class RequestQueue {
public:
    RequestQueue(platform::Event& posted, platform::Event& busy)
        : m_posted(posted)
        , m_busy(busy)
    {
    }
    RequestQueue(const RequestQueue&) = delete;
    RequestQueue& operator=(const RequestQueue&) = delete;

    // UI thread. A folder change or a listing replaces one of its kind that is still waiting.
    void post(std::uint16_t command, CommandRequest request);

    // Control worker. What Stop and Quit ask for: `quit` when Quit waits (nothing else is
    // taken then); otherwise, when Stop waits, the transfers asked for before the last Stop
    // leave the queue with it (`stopped`), those asked for after it stay.
    struct Interruption {
        bool quit = false;
        bool stop = false;
        std::deque<PostedCommand> stopped;
    };
    Interruption takeInterruption();
    // Whether Stop or Quit waits: an attempt to connect then ends.
    bool interrupted() const;
    // The oldest command; none when the queue is empty or Stop or Quit comes first.
    std::optional<PostedCommand> takeNext();
    // Ends the commands not yet taken (a download's sibling file goes with its request).
    void dropAll();
    // The busy signal ends unless `transferInHand` or a transfer still waits.
    void settleBusy(bool transferInHand);

private:
    platform::Event& m_posted;
    platform::Event& m_busy;
    mutable std::mutex m_lock; // guards m_pending and the changes of m_busy
    std::deque<PostedCommand> m_pending;
};
