#include "platform/Event.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// All events share one lock. Each waiting thread registers the events it waits for, with its
// own way of being woken: a condition variable, or a wake-up descriptor for a thread that
// waits for a descriptor as well. set() wakes only the threads that wait for that event, so
// that a command for one worker does not rouse the others.
std::mutex& eventLock()
{
    static std::mutex lock;
    return lock;
}

constexpr int UnwokenSliceMs = 50;

struct Waiter {
    std::span<Event* const> events;
    std::condition_variable* signal = nullptr; // a thread in waitAny
    int wakeFd = -1;                           // a thread in waitAnyOrReady
};

std::vector<const Waiter*>& waiters()
{
    static std::vector<const Waiter*> registered;
    return registered;
}

// Registers `waiter` while it lives; made and ended under the events' lock.
class Registration {
public:
    explicit Registration(const Waiter& waiter)
        : m_waiter(waiter)
    {
        waiters().push_back(&m_waiter);
    }
    ~Registration() { std::erase(waiters(), &m_waiter); }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

private:
    const Waiter& m_waiter;
};

class WakeDescriptor {
public:
    WakeDescriptor()
        : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
    }
    ~WakeDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    WakeDescriptor(const WakeDescriptor&) = delete;
    WakeDescriptor& operator=(const WakeDescriptor&) = delete;

    int fd() const { return m_fd; }
    void drain() const
    {
        std::uint64_t count;
        while (::read(m_fd, &count, sizeof count) > 0) {
        }
    }

private:
    int m_fd;
};

void wake(int fd)
{
    const std::uint64_t one = 1;
    while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

} // namespace

Event::Event(ResetMode mode, bool initiallySet)
    : m_mode(mode)
    , m_set(initiallySet)
{
}

void Event::set()
{
    std::lock_guard guard(eventLock());
    m_set = true;
    for (const Waiter* waiter : waiters()) {
        if (std::ranges::find(waiter->events, this) == waiter->events.end())
            continue;
        if (waiter->signal)
            waiter->signal->notify_one();
        else
            wake(waiter->wakeFd);
    }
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
    // A time-out too long to add to the clock's reading waits without a deadline.
    const auto now = std::chrono::steady_clock::now();
    const bool endless = timeout >= std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::time_point::max() - now);
    const auto deadline = endless ? std::chrono::steady_clock::time_point::max() : now + timeout;

    thread_local std::condition_variable signal;
    std::unique_lock lock(eventLock());
    const Waiter self{events, &signal};
    const Registration registration(self);
    for (;;) {
        const int taken = takeFirstSetLocked(events);
        if (taken >= 0)
            return taken;
        if (endless)
            signal.wait(lock);
        else if (signal.wait_until(lock, deadline) == std::cv_status::timeout)
            return takeFirstSetLocked(events); // an event set just as the time ran out still counts
    }
}

int Event::waitAnyOrReadable(std::span<Event* const> events, int fd, std::chrono::milliseconds timeout)
{
    return waitAnyOrReady(events, fd, true, false, timeout);
}

int Event::waitAnyOrReady(std::span<Event* const> events, int fd, bool forReading, bool forWriting,
                          std::chrono::milliseconds timeout)
{
    const short watched = static_cast<short>((forReading ? POLLIN : 0) | (forWriting ? POLLOUT : 0));
    thread_local WakeDescriptor wakeUp;
    const bool endless = timeout == std::chrono::milliseconds::max();
    const auto deadline
        = endless ? std::chrono::steady_clock::time_point::max() : std::chrono::steady_clock::now() + timeout;
    if (lookBeforeSleeping(events, fd, watched, deadline)) {
        // An event set meanwhile still comes first.
        std::lock_guard guard(eventLock());
        const int taken = takeFirstSetLocked(events);
        return taken >= 0 ? taken : static_cast<int>(events.size());
    }
    const Waiter self{events, nullptr, wakeUp.fd()};
    for (;;) {
        std::optional<Registration> registration;
        {
            std::lock_guard guard(eventLock());
            const int taken = takeFirstSetLocked(events);
            if (taken >= 0)
                return taken;
            if (wakeUp.fd() >= 0)
                registration.emplace(self);
        }
        int wait = -1;
        if (!endless) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            wait = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 60 * 60 * 1000));
        }
        // Without a wake-up descriptor (the system had none to give) set() cannot reach this
        // thread in poll: it looks at its events again after a short slice instead.
        if (wakeUp.fd() < 0 && (wait < 0 || wait > UnwokenSliceMs))
            wait = UnwokenSliceMs;
        pollfd entries[] = {{fd, watched, 0}, {wakeUp.fd(), POLLIN, 0}};
        const int ready = ::poll(entries, 2, wait);
        {
            std::lock_guard guard(eventLock());
            registration.reset();
            wakeUp.drain();
            const int taken = takeFirstSetLocked(events);
            if (taken >= 0)
                return taken;
        }
        if (ready > 0 && entries[0].revents != 0)
            return static_cast<int>(events.size());
        if (ready == 0 && !endless && std::chrono::steady_clock::now() >= deadline)
            return -1;
    }
}

bool Event::lookBeforeSleeping(std::span<Event* const> events, int fd, short watched,
                               std::chrono::steady_clock::time_point deadline)
{
    using Clock = std::chrono::steady_clock;
    const auto until = std::min(deadline, Clock::now() + LookTime);
    for (;;) {
        if (std::ranges::any_of(events, [](const Event* event) { return event->m_set.load(); }))
            return false;
        pollfd entry{fd, watched, 0};
        if (::poll(&entry, 1, 0) > 0)
            return true;
        if (Clock::now() >= until)
            return false;
        // A thread that the machine's few cores need runs meanwhile.
        std::this_thread::yield();
    }
}

int Event::takeFirstSetLocked(std::span<Event* const> events)
{
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i]->takeLocked())
            return static_cast<int>(i);
    }
    return -1;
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
