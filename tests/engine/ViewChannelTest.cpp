#include "engine/ViewChannel.h"

#include <QByteArray>
#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The view: the texts of the messages and calls it handled, in order, on the UI thread.
class RecordingHandler : public FtpMessageHandler {
public:
    void OnFtpMessage(const FtpMessage& message) override { record(message.text); }

    void record(const QByteArray& text)
    {
        const std::lock_guard guard(m_lock);
        m_handled.push_back(text);
    }
    std::vector<QByteArray> handled() const
    {
        const std::lock_guard guard(m_lock);
        return m_handled;
    }
    bool has(const QByteArray& text) const
    {
        const std::lock_guard guard(m_lock);
        return std::ranges::find(m_handled, text) != m_handled.end();
    }

private:
    mutable std::mutex m_lock;
    std::vector<QByteArray> m_handled;
};

// Runs the UI thread's events until `done` holds.
void processEventsUntil(const std::function<bool()>& done)
{
    while (!done()) {
        QCoreApplication::processEvents();
        std::this_thread::yield();
    }
}

} // namespace

// A worker's posts and calls made while it holds them reach the view only when the hold ends,
// together and in the order made; a post from elsewhere meanwhile goes ahead of them.
TEST(ViewChannel, HeldPostsReachTheViewTogetherInTheirOrderWhenTheHoldEnds)
{
    RecordingHandler view;
    ViewChannel channel(view);
    std::atomic<bool> holding{false};
    std::atomic<bool> checked{false};
    std::thread worker([&] {
        channel.Post({WM_FTP_SENT, 0, "before"});
        {
            const ViewChannel::HeldPosts held;
            channel.Post({WM_FTP_RECEIVED, 0, "held post"});
            channel.Call([&] { view.record("held call"); });
            holding = true;
            checked.wait(false);
            channel.Post({WM_FTP_SENT, 0, "held last"});
        }
        channel.Post({WM_FTP_SENT, 0, "after"});
    });
    processEventsUntil([&] { return holding && view.has("before"); });
    channel.Post({WM_FTP_REFRESH_PANE, 0, "from the UI thread"});
    processEventsUntil([&] { return view.has("from the UI thread"); });
    EXPECT_FALSE(view.has("held post"));
    checked = true;
    checked.notify_one();
    processEventsUntil([&] { return view.has("after"); });
    worker.join();
    EXPECT_EQ(view.handled(), (std::vector<QByteArray>{"before", "from the UI thread", "held post", "held call",
                                                       "held last", "after"}));
}

// A call that waits for the UI thread inside a hold hands the held posts over first: it neither
// waits for ever nor overtakes them. A hold inside another adds to the outer one.
TEST(ViewChannel, ACallThatWaitsInsideAHoldHandsTheHeldPostsOverFirst)
{
    RecordingHandler view;
    ViewChannel channel(view);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        const ViewChannel::HeldPosts outer;
        channel.Post({WM_FTP_SENT, 0, "outer"});
        {
            const ViewChannel::HeldPosts inner;
            channel.Post({WM_FTP_SENT, 0, "inner"});
            channel.CallAndWait([&] { view.record("waited for"); });
            channel.Post({WM_FTP_SENT, 0, "inner after"});
        }
        channel.Post({WM_FTP_SENT, 0, "outer after"});
        done = true;
    });
    processEventsUntil([&] { return done.load(); });
    worker.join();
    processEventsUntil([&] { return view.has("outer after"); });
    EXPECT_EQ(view.handled(), (std::vector<QByteArray>{"outer", "inner", "waited for", "inner after", "outer after"}));
}
