#include "support/HangReport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* Debugger = "/usr/bin/gdb";

// Made ready when each test starts, so that the alarm's handler only writes, forks and waits.
char g_notice[512];
char g_pid[16];
unsigned g_limitSeconds = 0;

void writeNotice(const char* text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

// The test has run past its limit: the stack of every thread, then the end. A signal handler,
// on whatever thread the alarm reached; no thread of its own watches, since a process with more
// than one thread may not fork under ThreadSanitizer, and the tests start programs.
void onAlarm(int)
{
    writeNotice(g_notice);
    if (::access(Debugger, X_OK) != 0) {
        writeNotice("*** (no /usr/bin/gdb to print them)\n");
        std::abort();
    }
    // Where the system lets only a process's own ancestors trace it, gdb needs leave.
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);
    const pid_t child = ::fork();
    if (child == 0) {
        const char* const argv[] = {Debugger, "-p", g_pid, "-batch", "-nx", "-ex", "thread apply all bt", nullptr};
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        ::execv(Debugger, const_cast<char* const*>(argv));
        ::_exit(127);
    }
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    std::abort();
}

class HangListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        std::snprintf(g_notice, sizeof g_notice,
                      "\n*** %s.%s still runs after %u s: the stacks of its threads follow.\n", test.test_suite_name(),
                      test.name(), g_limitSeconds);
        ::alarm(g_limitSeconds);
    }

    void OnTestEnd(const ::testing::TestInfo&) override { ::alarm(0); }
};

} // namespace

void reportHangsAfter(std::chrono::seconds limit)
{
    g_limitSeconds = static_cast<unsigned>(limit.count());
    std::snprintf(g_pid, sizeof g_pid, "%d", static_cast<int>(::getpid()));
    struct sigaction action {};
    action.sa_handler = onAlarm;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, nullptr);
    ::testing::UnitTest::GetInstance()->listeners().Append(new HangListener); // GoogleTest owns it
}
