/*
 * Checks the time limits on waiting for a reply by passing in made-up time points, so nothing
 * sleeps and the results are exact.
 */
#include "engine/ReplyDeadline.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = ReplyDeadline::Clock;

const Clock::time_point Start{};

TEST(ReplyDeadline, CountsSilenceFromTheLastByteHeard)
{
    ReplyDeadline deadline(Start, 20s, 3s);
    EXPECT_EQ(deadline.due(), Start + 20s);
    deadline.heard(Start + 15s);
    EXPECT_FALSE(deadline.expired(Start + 34s));
    EXPECT_TRUE(deadline.expired(Start + 35s));
}

TEST(ReplyDeadline, BoundsTheWholeWaitHoweverMuchTheServerTalks)
{
    ReplyDeadline deadline(Start, 20s, 3s);
    // The last call is at 69.9 s, so silence alone would allow 89.9 s; the limit counted from
    // Start has to win.
    for (auto at = Start; at < Start + 70s; at += 100ms)
        deadline.heard(at);
    EXPECT_EQ(deadline.due(), Start + ReplyDeadline::WholeWaitSilences * 20s);
}

TEST(ReplyDeadline, TellsOnceAfterAFewSecondsOfWaiting)
{
    ReplyDeadline deadline(Start, 20s, 3s);
    EXPECT_EQ(deadline.nextCheck(), Start + 3s);
    EXPECT_FALSE(deadline.takeNotice(Start + 2s));
    deadline.heard(Start + 2s); // a preliminary reply is no answer: the wait goes on
    EXPECT_TRUE(deadline.takeNotice(Start + 3s));
    EXPECT_FALSE(deadline.takeNotice(Start + 4s));
    // With the notice taken, the next check is the deadline itself: 2 s + 20 s.
    EXPECT_EQ(deadline.nextCheck(), Start + 22s);
}

} // namespace
