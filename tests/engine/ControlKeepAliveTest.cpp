// The control connection the engine opens has TCP keep-alive on, with probes that start well
// within the few idle minutes after which home routers and firewalls forget a connection: read
// from the engine's own socket, found among this process's descriptors by its peer.

#include "EngineRig.h"

#include "support/FtpServer.h"

#include <arpa/inet.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace {

// The descriptors of this process's sockets that are connected to `port` on 127.0.0.1.
std::vector<int> socketsConnectedTo(quint16 port)
{
    std::vector<int> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const std::string name = entry.path().filename().native();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const int fd = std::stoi(name);
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) == 0 && peer.sin_family == AF_INET
            && ntohl(peer.sin_addr.s_addr) == INADDR_LOOPBACK && ntohs(peer.sin_port) == port)
            found.push_back(fd);
    }
    return found;
}

int option(int fd, int level, int name)
{
    int value = -1;
    socklen_t size = sizeof value;
    EXPECT_EQ(::getsockopt(fd, level, name, &value, &size), 0);
    return value;
}

TEST(ControlKeepAlive, TheEnginesControlConnectionProbesWithinAMinuteOfSilence)
{
    FtpServer server(FtpServerKind::Pyftpdlib);
    EngineRig rig;
    rig.aimAt(server.port(), server.user(), server.password());
    ASSERT_TRUE(socketsConnectedTo(server.port()).empty());
    ASSERT_TRUE(rig.connect());

    const std::vector<int> control = socketsConnectedTo(server.port());
    ASSERT_EQ(control.size(), 1u);
    EXPECT_NE(option(control.front(), SOL_SOCKET, SO_KEEPALIVE), 0);
    const int idle = option(control.front(), IPPROTO_TCP, TCP_KEEPIDLE);
    EXPECT_GT(idle, 0);
    EXPECT_LE(idle, 60);
    EXPECT_LE(option(control.front(), IPPROTO_TCP, TCP_KEEPINTVL), idle);
    EXPECT_GT(option(control.front(), IPPROTO_TCP, TCP_KEEPCNT), 1);
}

} // namespace
