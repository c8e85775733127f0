#pragma once

#include <algorithm>
#include <chrono>

// How long the client waits for a server's reply. A slow server is not a dead one: the wait
// counts silence, from the last byte the server sent, and ends once the server has said
// nothing for `silence`. Bytes that never make a final reply (a preliminary reply every
// moment, a reply in trickles) do not keep the wait open for ever: the whole wait is bounded
// too, by a few times the silence.
class ReplyDeadline {
public:
    using Clock = std::chrono::steady_clock;

    // How many silences the whole wait may last.
    static constexpr int WholeWaitSilences = 3;

    ReplyDeadline(Clock::time_point start, std::chrono::milliseconds silence, std::chrono::milliseconds notice)
        : m_start(start)
        , m_heard(start)
        , m_silence(silence)
        , m_notice(notice)
    {
    }

    // The server has sent something.
    void heard(Clock::time_point now) { m_heard = now; }

    // When the wait ends without a reply.
    Clock::time_point due() const { return std::min(m_heard + m_silence, m_start + WholeWaitSilences * m_silence); }
    bool expired(Clock::time_point now) const { return now >= due(); }

    // When the user is to be told that the client waits for the server: once per wait, after
    // `notice` of waiting. Clock::time_point::max() once told.
    Clock::time_point noticeDue() const { return m_noticed ? Clock::time_point::max() : m_start + m_notice; }
    // True once, when the notice is due at `now`.
    bool takeNotice(Clock::time_point now)
    {
        if (now < noticeDue())
            return false;
        m_noticed = true;
        return true;
    }

    // The next moment that the waiting side has to look again: the end or the notice.
    Clock::time_point nextCheck() const { return std::min(due(), noticeDue()); }

    // The wait from `now` to `when` in whole milliseconds, rounded up so that it does not end
    // just before `when`; none once `when` has come.
    static std::chrono::milliseconds waitUntil(Clock::time_point when, Clock::time_point now)
    {
        return std::max(std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(when - now));
    }

private:
    Clock::time_point m_start;
    Clock::time_point m_heard;
    std::chrono::milliseconds m_silence;
    std::chrono::milliseconds m_notice;
    bool m_noticed = false;
};
