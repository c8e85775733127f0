#include "platform/UiBridge.h"

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <mutex>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform::ui {

namespace {

void runQueued();

// The object whose thread is the UI thread; calls are delivered to it. It belongs to the
// application object and is gone with it, after which calls run where they are made.
// A worker wakes it through a descriptor that the UI thread watches, never through Qt's event
// queue: the call itself crosses under a lock of our own, where a race detector sees it.
class Bridge : public QObject {
public:
    explicit Bridge(QObject* parent)
        : QObject(parent)
        , m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
        , m_notifier(m_wake, QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] {
            std::uint64_t count;
            while (::read(m_wake, &count, sizeof count) > 0) {
            }
            runQueued();
        });
    }
    ~Bridge() override;

    void wake() const
    {
        const std::uint64_t one = 1;
        while (::write(m_wake, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }

private:
    const int m_wake;
    QSocketNotifier m_notifier;
};

std::atomic<Bridge*> g_bridge{nullptr};

// The calls handed to the UI thread that it has not run yet, oldest first.
std::mutex g_queueLock;
std::deque<std::function<void()>> g_queue;

void enqueue(const Bridge* bridge, std::function<void()> call)
{
    {
        std::lock_guard guard(g_queueLock);
        g_queue.push_back(std::move(call));
    }
    bridge->wake();
}

// The UI thread is gone: calls not run by now never will be.
Bridge::~Bridge()
{
    g_bridge.store(nullptr);
    m_notifier.setEnabled(false);
    ::close(m_wake);
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard guard(g_queueLock);
        dropped.swap(g_queue);
    }
}

void runQueued()
{
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard guard(g_queueLock);
            if (g_queue.empty())
                return;
            call = std::move(g_queue.front());
            g_queue.pop_front();
        }
        call();
    }
}

} // namespace

void install()
{
    if (g_bridge.load() || !QCoreApplication::instance())
        return;
    g_bridge.store(new Bridge(QCoreApplication::instance()));
}

bool onUiThread()
{
    if (const Bridge* bridge = g_bridge.load())
        return QThread::currentThread() == bridge->thread();
    const QCoreApplication* application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

void post(std::function<void()> call)
{
    Bridge* bridge = g_bridge.load();
    if (!bridge) {
        call();
        return;
    }
    enqueue(bridge, std::move(call));
}

void inOrder(std::function<void()> call)
{
    Bridge* bridge = g_bridge.load();
    if (!bridge) {
        call();
        return;
    }
    // On the UI thread the call runs at once unless calls are queued before it: then it waits
    // its turn behind them, rather than running them here, inside whatever the caller is doing.
    if (QThread::currentThread() == bridge->thread()) {
        std::unique_lock guard(g_queueLock);
        if (g_queue.empty()) {
            guard.unlock();
            call();
            return;
        }
    }
    enqueue(bridge, std::move(call));
}

} // namespace platform::ui
