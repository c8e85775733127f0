#pragma once

#include "engine/FtpMessages.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// Carries the engine's messages from any thread to the view on the UI thread.
// Send waits until the view has handled the message; post returns at once. Once the channel
// is closed (the document is going), nothing more reaches the view and a worker waiting in a
// send goes on at once, so closing never deadlocks with a worker that the UI thread joins.
class ViewChannel {
public:
    explicit ViewChannel(FtpMessageHandler& view);
    ViewChannel(const ViewChannel&) = delete;
    ViewChannel& operator=(const ViewChannel&) = delete;
    ~ViewChannel();

    void Send(FtpMessage message);
    void Post(FtpMessage message);
    // Runs an engine call on the UI thread later, unless the channel is closed by then.
    void Call(std::function<void()> call);
    // Runs `call` on the UI thread and waits until it has run; it does not run once the channel
    // is closed, and the wait then ends at once.
    void CallAndWait(const std::function<void()>& call);

    // On the UI thread.
    void Close();

private:
    struct State {
        std::mutex lock;
        std::condition_variable handled;
        std::atomic<bool> closed{false};
        FtpMessageHandler* view = nullptr;
    };

    std::shared_ptr<State> m_state;
};
