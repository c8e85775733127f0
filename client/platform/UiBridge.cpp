#include "platform/UiBridge.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <atomic>
#include <deque>
#include <mutex>

namespace platform::ui {

namespace {

// The object whose thread is the UI thread; calls are delivered to it. It belongs to the
// application object and is gone with it, after which calls run where they are made.
class Bridge : public QObject {
public:
    using QObject::QObject;
    ~Bridge() override;
};

std::atomic<Bridge*> g_bridge{nullptr};

Bridge::~Bridge()
{
    g_bridge.store(nullptr);
}

// The calls of inOrder() made on workers that the UI thread has not run yet, oldest first.
std::mutex g_queueLock;
std::deque<std::function<void()>> g_queue;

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

void send(const std::function<void()>& call)
{
    Bridge* bridge = g_bridge.load();
    if (!bridge || QThread::currentThread() == bridge->thread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(bridge, [&call] { call(); }, Qt::BlockingQueuedConnection);
}

void post(std::function<void()> call)
{
    Bridge* bridge = g_bridge.load();
    if (!bridge) {
        call();
        return;
    }
    QMetaObject::invokeMethod(bridge, std::move(call), Qt::QueuedConnection);
}

void inOrder(std::function<void()> call)
{
    Bridge* bridge = g_bridge.load();
    if (!bridge || QThread::currentThread() == bridge->thread()) {
        runQueued();
        call();
        return;
    }
    {
        std::lock_guard guard(g_queueLock);
        g_queue.push_back(std::move(call));
    }
    QMetaObject::invokeMethod(bridge, &runQueued, Qt::QueuedConnection);
}

} // namespace platform::ui
