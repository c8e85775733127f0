#pragma once

#include <chrono>
#include <functional>
#include <sys/types.h>
#include <vector>

// The processes a server has started (vsftpd forks two per session, in a session of their
// own, and they outlive it), read from /proc, so that stopping a server ends all of them.
namespace processes {

// The children of `pid`, their children, and so on (not `pid` itself).
std::vector<pid_t> descendantsOf(pid_t pid);

// True while `pid` exists and has not ended (a zombie has ended).
bool isRunning(pid_t pid);

// Stops `pid` (SIGSTOP) and waits up to `limit` until it is stopped, so that it starts no
// more processes; SIGCONT or a kill ends the stop.
void freeze(pid_t pid, std::chrono::milliseconds limit);

// Kills each of `pids` that is running (SIGKILL: nothing of it runs on, not even a goodbye) and
// waits up to `limit` until they have all ended; false when some are still running then.
bool killAll(const std::vector<pid_t>& pids, std::chrono::milliseconds limit);

// Terminates each of `pids` (SIGTERM), waits up to `grace` for them to end, then kills those
// still running and waits for them as long again.
void terminateAll(const std::vector<pid_t>& pids, std::chrono::milliseconds grace);

// Ends `server` and every process it has started: it is frozen first, so that it starts no more
// while they are collected (sessions may outlive it); `endServer` then ends the server itself
// (which it may thaw), and the others are terminated as terminateAll() does.
void endServerTree(pid_t server, const std::function<void()>& endServer, std::chrono::milliseconds limit);

} // namespace processes
