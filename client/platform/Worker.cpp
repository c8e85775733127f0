#include "platform/Worker.h"

#include <sys/resource.h>
#include <unistd.h>

namespace platform {

namespace {

// A niceness well below the desktop's ordinary programs but not the very lowest: at 19 (or
// SCHED_IDLE) a transfer crawls whenever a compiler or a browser keeps the cores busy.
constexpr int WorkerNiceness = 10;

void lowerThisThreadsPriority()
{
    // On Linux the niceness set for a thread id applies to that thread alone.
    // A hint only: failure changes nothing the program relies on.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), WorkerNiceness);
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
