#pragma once

#include <atomic>
#include <chrono>
#include <span>

namespace platform {

enum class ResetMode { Auto, Manual };

// A signalling event shared between threads.
// An auto-reset event is cleared by the one test or wait that sees it set;
// a manual-reset event stays set until reset() is called.
// A wait that also watches a descriptor (a worker waiting for the server and for its commands)
// looks for a short while (LookTime) before the thread sleeps: what comes that soon (a server's
// quick reply, the next command after a reply that the view acts on, the data worker's report)
// is taken without a wake-up, which costs tens of microseconds on a virtual machine. A wait for
// events alone is for work that comes later than that (the data worker's next order, the
// server's go-ahead): it sleeps at once.
class Event {
public:
    static constexpr std::chrono::microseconds LookTime{100};

    explicit Event(ResetMode mode, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void set();
    void reset();

    // Tests without waiting; true when the event was set (an auto-reset event is consumed).
    bool test();

    // Waits up to `timeout`; true when the event was set in time (an auto-reset event is consumed).
    bool wait(std::chrono::milliseconds timeout);

    // Waits up to `timeout` for any of `events`. Events are tested in the order given and
    // only the first set one is consumed. Returns its index, or -1 on time-out.
    static int waitAny(std::span<Event* const> events, std::chrono::milliseconds timeout);

    // The same, also watching the descriptor `fd`: returns events.size() when it has become
    // readable (or closed) and no event was set first. Past LookTime the waiting thread uses no
    // CPU.
    static int waitAnyOrReadable(std::span<Event* const> events, int fd, std::chrono::milliseconds timeout);
    // The same for a descriptor that may have to become writable instead (or as well): returns
    // events.size() once `fd` is ready in a direction asked for, or closed.
    static int waitAnyOrReady(std::span<Event* const> events, int fd, bool forReading, bool forWriting,
                              std::chrono::milliseconds timeout);

private:
    // Looks, without sleeping, until one of `events` is set, `fd` is ready for `watched`,
    // LookTime has passed or `deadline` has come; true when it found `fd` ready.
    static bool lookBeforeSleeping(std::span<Event* const> events, int fd, short watched,
                                   std::chrono::steady_clock::time_point deadline);
    bool takeLocked();
    // The first set one of `events`, consumed; -1 when none is set. Under the events' lock.
    static int takeFirstSetLocked(std::span<Event* const> events);

    const ResetMode m_mode;
    // Changed under the events' lock; read without it only while looking before sleeping.
    std::atomic<bool> m_set;
};

} // namespace platform
