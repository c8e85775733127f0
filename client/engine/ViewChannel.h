#pragma once

#include "engine/FtpMessages.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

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

    // While one lives on a thread, that thread's posts and calls wait in it and reach the view
    // together, in the order made, when it ends: a worker hands over what one round of its work
    // told the view once the round has acted (its next command line has gone out), and wakes the
    // UI thread once. A call that waits for the UI thread hands the waiting ones over first.
    class HeldPosts {
    public:
        HeldPosts();
        ~HeldPosts();
        HeldPosts(const HeldPosts&) = delete;
        HeldPosts& operator=(const HeldPosts&) = delete;

    private:
        friend class ViewChannel;
        void handOver();

        std::vector<std::function<void()>> m_calls;
        HeldPosts* const m_outer;
    };

private:
    // Queues `call` for the UI thread, or holds it while this thread holds its posts.
    static void deliver(std::function<void()> call);

    struct State {
        std::mutex lock;
        std::condition_variable handled;
        std::atomic<bool> closed{false};
        FtpMessageHandler* view = nullptr;
    };

    std::shared_ptr<State> m_state;
};
