/*
 * Sets options through the socket wrapper and reads them back with getsockopt, so what counts is
 * the value the kernel holds. The read goes through option(), which needs an open descriptor. The
 * last test has no open socket to read from and looks at the setter's result alone.
 */
#include "platform/Socket.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

int option(const platform::Socket& socket, int level, int name)
{
    // Stays -1 when the call fails, so a comparison with 30 or 131072 fails as well.
    int value = -1;
    socklen_t size = sizeof value;
    EXPECT_EQ(getsockopt(socket.descriptor(), level, name, &value, &size), 0);
    return value;
}

TEST(Socket, KeepAliveTakesTheIntervalsAsked)
{
    for (const auto family : {platform::Endpoint::Family::IPv4, platform::Endpoint::Family::IPv6}) {
        platform::Socket socket = platform::Socket::tcp(family);
        if (!socket.valid())
            continue; // a machine without IPv6
        EXPECT_EQ(option(socket, SOL_SOCKET, SO_KEEPALIVE), 0);
        ASSERT_TRUE(socket.setKeepAlive(std::chrono::seconds(30), std::chrono::seconds(10), 6));
        EXPECT_NE(option(socket, SOL_SOCKET, SO_KEEPALIVE), 0);
        EXPECT_EQ(option(socket, IPPROTO_TCP, TCP_KEEPIDLE), 30);
        EXPECT_EQ(option(socket, IPPROTO_TCP, TCP_KEEPINTVL), 10);
        EXPECT_EQ(option(socket, IPPROTO_TCP, TCP_KEEPCNT), 6);
    }
}

// The data worker sets the limit on its listening socket: the connection it accepts keeps it.
TEST(Socket, AnUnsentLimitHoldsForTheConnectionsAListeningSocketAccepts)
{
    platform::Socket listening = platform::Socket::tcp();
    listening.setUnsentLimit(131072);
    // Port 0 lets the system pick a free port, which localEndpoint() then supplies for the
    // connect.
    ASSERT_TRUE(listening.bind(platform::Endpoint::ipv4(0x7f000001, 0)));
    ASSERT_TRUE(listening.listen(1));
    platform::Socket caller = platform::Socket::tcp();
    // The kernel completes the connection into the listen queue, so one thread can connect first
    // and accept afterwards.
    ASSERT_TRUE(caller.connect(*listening.localEndpoint()));
    const platform::Socket accepted = listening.accept(nullptr);
    ASSERT_TRUE(accepted.valid());
    EXPECT_EQ(option(accepted, IPPROTO_TCP, TCP_NOTSENT_LOWAT), 131072);
}

TEST(Socket, KeepAliveOnAClosedSocketFails)
{
    platform::Socket socket;
    EXPECT_FALSE(socket.setKeepAlive(std::chrono::seconds(30), std::chrono::seconds(10), 6));
}

} // namespace
