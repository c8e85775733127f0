/*
 * Checks host name and IPv4 lookups, made after `startSockets`, and the lowered priority of worker
 * threads.
 */
#include "platform/Network.h"
#include "platform/Worker.h"

#include <atomic>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

TEST(Network, HostNameAndItsIPv4Address)
{
    ASSERT_TRUE(platform::startSockets());
    const QByteArray name = platform::localHostName();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_LE(name.size(), 259);
    EXPECT_EQ(platform::firstIPv4Address("127.0.0.1"), QByteArray("127.0.0.1"));
    EXPECT_EQ(platform::firstIPv4Address("10.0.0.5"), QByteArray("10.0.0.5"));
    // The `.invalid` domain is reserved and does not resolve.
    EXPECT_FALSE(platform::firstIPv4Address("no-such-host.invalid"));
}

TEST(Worker, RunsItsBodyAtALowerPriority)
{
    // On Linux niceness belongs to a thread, hence gettid.
    const int callerNiceness = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    // Lies below the niceness range of -20 to 19, so a body that did not run fails both checks.
    std::atomic<int> workerNiceness{-100};
    std::thread worker = platform::startWorker(
        [&] { workerNiceness = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); });
    worker.join();
    EXPECT_GE(workerNiceness.load(), callerNiceness);
    EXPECT_GE(workerNiceness.load(), 10);
}
