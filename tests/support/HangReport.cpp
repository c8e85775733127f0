#include "support/HangReport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* Debugger = "/usr/bin/gdb";

void printStacks()
{
    if (::access(Debugger, X_OK) != 0) {
        std::fprintf(stderr, "*** (no %s to print them)\n", Debugger);
        return;
    }
    // Where the system lets only a process's own ancestors trace it, gdb needs leave.
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);
    const std::string pid = std::to_string(::getpid());
    const char* const argv[] = {Debugger, "-p", pid.c_str(), "-batch", "-nx", "-ex", "thread apply all bt", nullptr};
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        ::execv(Debugger, const_cast<char* const*>(argv));
        ::_exit(127);
    }
    if (child > 0)
        ::waitpid(child, nullptr, 0);
}

// The running test's deadline, and a thread of its own that waits for it to pass. It lives as
// long as the process: the thread may still wait while the program ends.
class HangWatch {
public:
    explicit HangWatch(std::chrono::seconds limit) : m_limit(limit)
    {
        std::thread([this] { watch(); }).detach();
    }

    void arm()
    {
        std::lock_guard guard(m_lock);
        m_deadline = Clock::now() + m_limit;
        m_changed.notify_all();
    }

    void disarm()
    {
        std::lock_guard guard(m_lock);
        m_deadline.reset();
    }

private:
    [[noreturn]] void watch()
    {
        std::unique_lock lock(m_lock);
        for (;;) {
            if (!m_deadline)
                m_changed.wait(lock);
            else if (m_changed.wait_until(lock, *m_deadline) == std::cv_status::timeout && m_deadline
                     && Clock::now() >= *m_deadline)
                break;
        }
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::fprintf(stderr, "\n*** %s.%s still runs after %lld s: the stacks of its threads follow.\n",
                     test ? test->test_suite_name() : "?", test ? test->name() : "?",
                     static_cast<long long>(m_limit.count()));
        printStacks();
        std::abort();
    }

    const std::chrono::seconds m_limit;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::optional<Clock::time_point> m_deadline;
};

class HangListener : public ::testing::EmptyTestEventListener {
public:
    explicit HangListener(HangWatch& watch) : m_watch(watch) {}

    void OnTestStart(const ::testing::TestInfo&) override { m_watch.arm(); }
    void OnTestEnd(const ::testing::TestInfo&) override { m_watch.disarm(); }

private:
    HangWatch& m_watch;
};

} // namespace

void reportHangsAfter(std::chrono::seconds limit)
{
    static HangWatch* const watch = new HangWatch(limit);
    ::testing::UnitTest::GetInstance()->listeners().Append(new HangListener(*watch));   // GoogleTest owns it
}
