#include "platform/Worker.h"

#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {

namespace {

// A niceness well below the desktop's ordinary programs but not the very lowest: at 19 (or
// SCHED_IDLE) a transfer crawls whenever a compiler or a browser keeps the cores busy.
constexpr int WorkerNiceness = 10;

void lowerThisThreadsPriority()
{
    // On Linux the niceness of a thread id applies to that thread alone. Only ever lowered
    // (a thread that is already nicer keeps its niceness). A hint: failure changes nothing
    // the program relies on.
    const id_t thread = static_cast<id_t>(gettid());
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (errno == 0 && current < WorkerNiceness)
        (void)setpriority(PRIO_PROCESS, thread, WorkerNiceness);
}

} // namespace

std::thread startWorker(std::function<void()> body)
{
    return std::thread([body = std::move(body)] {
        lowerThisThreadsPriority();
        body();
    });
}

} // namespace platform
