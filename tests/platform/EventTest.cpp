#include "platform/Event.h"

#include <array>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using platform::Event;
using platform::ResetMode;
using namespace std::chrono_literals;

TEST(Event, AnAutoResetEventIsConsumedByExactlyOneTest)
{
    Event event(ResetMode::Auto);
    EXPECT_FALSE(event.test());
    event.set();
    // Sets are not counted: the second one finds the event already set, so a single test uses up
    // both.
    event.set();
    EXPECT_TRUE(event.test());
    EXPECT_FALSE(event.test());
    EXPECT_FALSE(event.wait(0ms));
}

TEST(Event, AnAutoResetEventReleasesOneOfTwoWaiters)
{
    Event event(ResetMode::Auto);
    std::atomic<int> woken{0};
    auto waiter = [&] {
        if (event.wait(1500ms))
            ++woken;
    };
    std::thread first(waiter);
    std::thread second(waiter);
    std::this_thread::sleep_for(50ms); // both wait by then; no event tells when a thread blocks
    event.set();
    first.join();
    second.join();
    EXPECT_EQ(woken.load(), 1);
}

// A set that comes while both still look before sleeping is taken by one of them only.
TEST(Event, AnAutoResetEventReleasesOneOfTwoWaitersThatLook)
{
    Event event(ResetMode::Auto);
    int never[2];
    ASSERT_EQ(pipe(never), 0);
    std::atomic<int> woken{0};
    auto waiter = [&] {
        const std::array<Event*, 1> events{&event};
        if (Event::waitAnyOrReadable(events, never[0], 300ms) == 0)
            ++woken;
    };
    std::thread first(waiter);
    std::thread second(waiter);
    event.set();
    first.join();
    second.join();
    EXPECT_EQ(woken.load(), 1);
    close(never[0]);
    close(never[1]);
}

TEST(Event, AManualResetEventStaysSetUntilReset)
{
    Event event(ResetMode::Manual, true);
    EXPECT_TRUE(event.test());
    EXPECT_TRUE(event.test());
    EXPECT_TRUE(event.wait(0ms));
    event.reset();
    EXPECT_FALSE(event.test());
    EXPECT_FALSE(event.wait(10ms));
}

TEST(Event, WaitAnyTakesTheFirstSetEventInTheOrderGivenAndOnlyThatOne)
{
    Event quit(ResetMode::Auto);
    Event busy(ResetMode::Manual);
    Event command(ResetMode::Auto);
    const std::array<Event*, 3> events{&quit, &busy, &command};

    command.set();
    busy.set();
    EXPECT_EQ(Event::waitAny(events, 0ms), 1);
    EXPECT_EQ(Event::waitAny(events, 0ms), 1); // manual: still set
    busy.reset();
    EXPECT_EQ(Event::waitAny(events, 0ms), 2);
    EXPECT_EQ(Event::waitAny(events, 0ms), -1);

    quit.set();
    command.set();
    EXPECT_EQ(Event::waitAny(events, 0ms), 0);
    EXPECT_TRUE(command.test()); // not consumed by the wait that took `quit`
}

TEST(Event, ATimedWaitTimesOut)
{
    Event event(ResetMode::Auto);
    const std::array<Event*, 1> events{&event};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Event::waitAny(events, 60ms), -1);
    EXPECT_FALSE(event.wait(60ms));
    // Two waits of 60 ms follow each other, so less than 120 ms means that one ended early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 120ms);
}

TEST(Event, AWaitEndsWhenAnotherThreadSetsTheEvent)
{
    Event first(ResetMode::Auto);
    Event second(ResetMode::Auto);
    const std::array<Event*, 2> events{&first, &second};
    std::thread setter([&] {
        std::this_thread::sleep_for(30ms); // the wait has begun by then
        second.set();
    });
    EXPECT_EQ(Event::waitAny(events, 30s), 1);
    setter.join();
    EXPECT_FALSE(second.test());
}

TEST(Event, AWaitWithoutTimeLimitEndsWhenTheEventIsSet)
{
    Event event(ResetMode::Manual);
    std::thread setter([&] {
        std::this_thread::sleep_for(30ms); // the wait has begun by then
        event.set();
    });
    EXPECT_TRUE(event.wait(std::chrono::milliseconds::max()));
    setter.join();
}

// A set reaches the thread that waits for that event, whichever way it waits: on its own
// (waitAny) or together with a descriptor that never becomes readable (waitAnyOrReadable); each
// wait ends only once its own event has been set. Run many times, so that some of the sets come
// while the other thread is asleep in its wait.
TEST(Event, ASetWakesTheThreadWaitingForThatEventWhileAnotherWaitsOn)
{
    for (int round = 0; round < 200; ++round) {
        Event plain(ResetMode::Auto);
        Event withDescriptor(ResetMode::Auto);
        int never[2];
        ASSERT_EQ(pipe(never), 0);
        std::atomic<bool> plainSet{false};
        std::atomic<bool> withDescriptorSet{false};
        std::thread plainWaiter([&] {
            const std::array<Event*, 1> events{&plain};
            EXPECT_EQ(Event::waitAny(events, 30s), 0);
            EXPECT_TRUE(plainSet);
        });
        std::thread descriptorWaiter([&] {
            const std::array<Event*, 1> events{&withDescriptor};
            EXPECT_EQ(Event::waitAnyOrReadable(events, never[0], 30s), 0);
            EXPECT_TRUE(withDescriptorSet);
        });
        withDescriptorSet = true;
        withDescriptor.set();
        descriptorWaiter.join();
        plainSet = true;
        plain.set();
        plainWaiter.join();
        close(never[0]);
        close(never[1]);
    }
}
