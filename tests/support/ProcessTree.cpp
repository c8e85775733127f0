/*
 * Finds the processes below a given one by reading /proc and ends them with signals. Questions
 * about a process go through statusOf(), which reads its state and parent afresh, so no result is
 * kept between calls. endServerTree() joins the pieces: it freezes the server, collects its
 * descendants while their parent links still lead to it, lets the caller end it, and then
 * terminates what was collected.
 */
#include "support/ProcessTree.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

namespace processes {

namespace {

struct Status {
    char state = 0;
    pid_t parent = 0;
};

// From /proc/<pid>/stat: "pid (command) state parent ...", where the command may hold
// spaces and parentheses, so the fields after it are found from its last ')'.
std::optional<Status> statusOf(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line))
        return std::nullopt;
    // For "12 (a) b) S 1" the cut after the last ')' leaves " S 1", so the state is 'S' and the
    // parent 1; the first ')' would have given 'b' as the state.
    const std::size_t commandEnd = line.rfind(')');
    if (commandEnd == std::string::npos)
        return std::nullopt;
    Status status;
    std::istringstream fields(line.substr(commandEnd + 1));
    if (!(fields >> status.state >> status.parent))
        return std::nullopt;
    return status;
}

std::vector<pid_t> allProcesses()
{
    std::vector<pid_t> pids;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && std::all_of(name.begin(), name.end(), ::isdigit))
            pids.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return pids;
}

template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so even a limit of zero tests it once.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool waitUntilEnded(const std::vector<pid_t>& pids, std::chrono::milliseconds limit)
{
    return waitUntil([&] { return std::none_of(pids.begin(), pids.end(), isRunning); }, limit);
}

void signalRunning(const std::vector<pid_t>& pids, int signal)
{
    for (pid_t pid : pids) {
        if (isRunning(pid))
            ::kill(pid, signal);
    }
}

} // namespace

std::vector<pid_t> descendantsOf(pid_t pid)
{
    // One snapshot of (pid, parent) pairs serves the whole walk; a process that ended after it was
    // listed has no status and is left out.
    std::vector<std::pair<pid_t, pid_t>> parents;
    for (pid_t candidate : allProcesses()) {
        if (const auto status = statusOf(candidate))
            parents.emplace_back(candidate, status->parent);
    }
    std::vector<pid_t> found;
    std::vector<pid_t> frontier{pid};
    // With the pairs (11, 10) and (12, 11), a walk from 10 finds 11, puts it on the frontier, and
    // then finds 12 through it.
    while (!frontier.empty()) {
        const pid_t parent = frontier.back();
        frontier.pop_back();
        for (const auto& [child, itsParent] : parents) {
            if (itsParent == parent) {
                found.push_back(child);
                frontier.push_back(child);
            }
        }
    }
    return found;
}

bool isRunning(pid_t pid)
{
    const auto status = statusOf(pid);
    return status && status->state != 'Z' && status->state != 'X';
}

void freeze(pid_t pid, std::chrono::milliseconds limit)
{
    ::kill(pid, SIGSTOP);
    waitUntil(
        [pid] {
            const auto status = statusOf(pid);
            // A process that is gone or has ended ('Z', 'X') will never stop, so it ends the wait
            // as well as the stopped states 'T' and 't' do.
            return !status || std::string_view("TtZX").find(status->state) != std::string_view::npos;
        },
        limit);
}

void terminateAll(const std::vector<pid_t>& pids, std::chrono::milliseconds grace)
{
    signalRunning(pids, SIGTERM);
    if (waitUntilEnded(pids, grace))
        return;
    signalRunning(pids, SIGKILL);
    waitUntilEnded(pids, grace);
}

void endServerTree(pid_t server, const std::function<void()>& endServer, std::chrono::milliseconds limit)
{
    freeze(server, limit);
    // Collected before endServer(): once the server is gone the kernel gives its children another
    // parent, and a walk from its pid would no longer find them.
    const std::vector<pid_t> sessions = descendantsOf(server);
    endServer();
    terminateAll(sessions, limit);
}

} // namespace processes
