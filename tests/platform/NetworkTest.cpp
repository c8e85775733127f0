/*
 * Checks that the local host name is neither empty nor longer than 259 bytes and that dotted
 * addresses come back unchanged.
 */
#include "platform/Network.h"

#include <gtest/gtest.h>

TEST(Network, HostNameAndItsIPv4Address)
{
    ASSERT_TRUE(platform::startSockets());
    const QByteArray name = platform::localHostName();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_LE(name.size(), 259);
    EXPECT_EQ(platform::firstIPv4Address("127.0.0.1"), QByteArray("127.0.0.1"));
    EXPECT_EQ(platform::firstIPv4Address("10.0.0.5"), QByteArray("10.0.0.5"));
    // The ".invalid" domain is reserved, so this name should not resolve anywhere.
    EXPECT_FALSE(platform::firstIPv4Address("no-such-host.invalid"));
}
