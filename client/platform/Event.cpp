#include "platform/Event.h"

#include <condition_variable>
#include <mutex>

namespace platform {

namespace {

// All events share one lock and one condition variable: set() wakes every waiter, and each
// waiter tests its own events again. This keeps waitAny simple (no registration of waiters
// with each event) and the number of threads in the program is small.
std::mutex& eventLock()
{
    static std::mutex lock;
    return lock;
}

std::condition_variable& eventSignal()
{
    static std::condition_variable signal;
    return signal;
}

} // namespace

Event::Event(ResetMode mode, bool initiallySet)
    : m_mode(mode)
    , m_set(initiallySet)
{
}

void Event::set()
{
    {
        std::lock_guard guard(eventLock());
        m_set = true;
    }
    eventSignal().notify_all();
}

void Event::reset()
{
    std::lock_guard guard(eventLock());
    m_set = false;
}

bool Event::test()
{
    std::lock_guard guard(eventLock());
    return takeLocked();
}

bool Event::wait(std::chrono::milliseconds timeout)
{
    Event* const self = this;
    return waitAny(std::span<Event* const>(&self, 1), timeout) == 0;
}

int Event::waitAny(std::span<Event* const> events, std::chrono::milliseconds timeout)
{
    const auto takeFirstSet = [events]() -> int {
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i]->takeLocked())
                return static_cast<int>(i);
        }
        return -1;
    };
    // A time-out too long to add to the clock's reading waits without a deadline.
    const auto now = std::chrono::steady_clock::now();
    const bool endless = timeout >= std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::time_point::max() - now);
    const auto deadline = endless ? std::chrono::steady_clock::time_point::max() : now + timeout;

    std::unique_lock lock(eventLock());
    for (;;) {
        const int taken = takeFirstSet();
        if (taken >= 0)
            return taken;
        if (endless)
            eventSignal().wait(lock);
        else if (eventSignal().wait_until(lock, deadline) == std::cv_status::timeout)
            return takeFirstSet();   // an event set just as the time ran out still counts
    }
}

bool Event::takeLocked()
{
    if (!m_set)
        return false;
    if (m_mode == ResetMode::Auto)
        m_set = false;
    return true;
}

} // namespace platform
