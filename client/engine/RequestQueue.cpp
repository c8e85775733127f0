/*
 * Passes commands from the UI thread to the control worker through one locked queue and two
 * events. Posting appends and wakes the worker; the worker removes Stop and Quit through
 * takeInterruption() and other commands through takeNext(). Taking or dropping commands leaves the
 * busy event as it is, so settleBusy() has to follow for it to end.
 */
#include "engine/RequestQueue.h"

#include <algorithm>

void RequestQueue::post(std::uint16_t command, CommandRequest request)
{
    std::optional<PostedCommand> replaced; // ends outside the lock (a download's file with it)
    {
        const std::lock_guard guard(m_lock);
        // At most one command of each of these kinds waits; the new one goes to the end of the
        // queue, not to the place of the old one.
        if (command == CMD_CWD || command == CMD_LIST) {
            const auto waiting = std::ranges::find(m_pending, command, &PostedCommand::command);
            if (waiting != m_pending.end()) {
                replaced = std::move(*waiting);
                m_pending.erase(waiting);
            }
        }
        m_pending.push_back({command, std::move(request)});
        // Set under the same lock as the append, so that settleBusy() cannot run between the two
        // and clear the signal of a transfer just queued.
        if (IsTransferCommand(command))
            m_busy.set();
    }
    m_posted.set();
}

RequestQueue::Interruption RequestQueue::takeInterruption()
{
    Interruption interruption;
    const std::lock_guard guard(m_lock);
    if (std::ranges::any_of(m_pending, [](const PostedCommand& p) { return p.command == CMD_QUIT; })) {
        interruption.quit = true;
        return interruption;
    }
    const auto lastStop = std::ranges::find(m_pending.rbegin(), m_pending.rend(), CMD_STOP, &PostedCommand::command);
    if (lastStop == m_pending.rend())
        return interruption;
    interruption.stop = true;
    // base() of the reverse iterator points one past the last Stop, so this is the number of
    // commands up to and including it. For transfer, Stop, folder change, Stop, transfer it is 4:
    // the first transfer is stopped, both Stops vanish, and the folder change and the last
    // transfer stay in order.
    const auto reached = std::distance(m_pending.begin(), lastStop.base());
    std::deque<PostedCommand> kept;
    for (std::ptrdiff_t i = 0; i < std::ssize(m_pending); ++i) {
        PostedCommand& posted = m_pending[static_cast<std::size_t>(i)];
        if (i >= reached || !(IsTransferCommand(posted.command) || posted.command == CMD_STOP))
            kept.push_back(std::move(posted));
        else if (posted.command != CMD_STOP)
            interruption.stopped.push_back(std::move(posted));
    }
    m_pending.swap(kept);
    return interruption;
}

bool RequestQueue::interrupted() const
{
    const std::lock_guard guard(m_lock);
    return std::ranges::any_of(m_pending, [](const PostedCommand& posted) {
        return posted.command == CMD_QUIT || posted.command == CMD_STOP;
    });
}

std::optional<PostedCommand> RequestQueue::takeNext()
{
    const std::lock_guard guard(m_lock);
    // Stop and Quit are the interruption's to take: one posted since the worker last looked for
    // them waits for its next look instead of being handed out as a command and lost.
    if (m_pending.empty() || m_pending.front().command == CMD_STOP || m_pending.front().command == CMD_QUIT)
        return std::nullopt;
    PostedCommand next = std::move(m_pending.front());
    m_pending.pop_front();
    return next;
}

void RequestQueue::dropAll()
{
    // Declared before the guard, so it is destroyed after the guard has released the lock.
    std::deque<PostedCommand> dropped; // ends outside the lock
    const std::lock_guard guard(m_lock);
    dropped.swap(m_pending);
}

void RequestQueue::settleBusy(bool transferInHand)
{
    const std::lock_guard guard(m_lock);
    const bool queued
        = std::ranges::any_of(m_pending, [](const PostedCommand& p) { return IsTransferCommand(p.command); });
    if (!transferInHand && !queued)
        m_busy.reset();
}
