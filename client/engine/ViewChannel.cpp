#include "engine/ViewChannel.h"

#include "platform/UiBridge.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

thread_local ViewChannel::HeldPosts* t_held = nullptr;

} // namespace

ViewChannel::HeldPosts::HeldPosts()
    : m_outer(t_held)
{
    t_held = this;
}

ViewChannel::HeldPosts::~HeldPosts()
{
    handOver();
    t_held = m_outer;
}

// A hold inside another adds what it holds to the outer one's.
void ViewChannel::HeldPosts::handOver()
{
    if (m_calls.empty())
        return;
    if (m_outer) {
        std::ranges::move(m_calls, std::back_inserter(m_outer->m_calls));
        m_calls.clear();
        return;
    }
    platform::ui::post([calls = std::exchange(m_calls, {})] {
        for (const std::function<void()>& call : calls)
            call();
    });
}

void ViewChannel::deliver(std::function<void()> call)
{
    if (t_held)
        t_held->m_calls.push_back(std::move(call));
    else
        platform::ui::post(std::move(call));
}

ViewChannel::ViewChannel(FtpMessageHandler& view)
    : m_state(std::make_shared<State>())
{
    m_state->view = &view;
}

ViewChannel::~ViewChannel()
{
    Close();
}

void ViewChannel::Send(FtpMessage message)
{
    CallAndWait([this, &message] { m_state->view->OnFtpMessage(message); });
}

void ViewChannel::CallAndWait(const std::function<void()>& call)
{
    if (platform::ui::onUiThread()) {
        if (!m_state->closed)
            call();
        return;
    }
    // What this thread holds reaches the view first, in its order.
    for (HeldPosts* held = t_held; held; held = held->m_outer)
        held->handOver();
    // `closed` is written on the UI thread only, where the queued call runs, so the call reads
    // it without the lock; the lock orders the hand-back to the waiting worker. The call's
    // captures live on the waiting worker's stack: it runs only while the worker still waits.
    auto done = std::make_shared<bool>(false);
    platform::ui::post([state = m_state, done, &call] {
        if (!state->closed)
            call();
        std::lock_guard guard(state->lock);
        *done = true;
        state->handled.notify_all();
    });
    std::unique_lock lock(m_state->lock);
    m_state->handled.wait(lock, [&] { return *done || m_state->closed; });
}

void ViewChannel::Post(FtpMessage message)
{
    deliver([state = m_state, message = std::move(message)] {
        if (!state->closed)
            state->view->OnFtpMessage(message);
    });
}

void ViewChannel::Call(std::function<void()> call)
{
    deliver([state = m_state, call = std::move(call)] {
        if (!state->closed)
            call();
    });
}

void ViewChannel::Close()
{
    std::lock_guard guard(m_state->lock);
    m_state->closed = true;
    m_state->handled.notify_all();
}
