/*
 * Sets up socket signal handling for the whole process and answers two host-name queries, which
 * report failure as an empty result.
 */
#include "platform/Network.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

bool startSockets()
{
    // A send on a connection the peer has closed must fail with an error, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}

QByteArray localHostName()
{
    constexpr std::size_t MaxName = 259;
    char name[MaxName + 1] = {};
    if (gethostname(name, sizeof name) != 0)
        return {};
    // The array is one byte longer than the limit, and strnlen stops at 259 even if a cut name
    // came back without a terminator.
    return QByteArray(name, static_cast<qsizetype>(strnlen(name, MaxName)));
}

std::optional<QByteArray> firstIPv4Address(const QByteArray& hostName)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    if (getaddrinfo(hostName.constData(), nullptr, &hints, &results) != 0 || !results)
        return std::nullopt;
    std::optional<QByteArray> address;
    // The first address that converts ends the loop instead of returning, so that the list is
    // still freed below.
    for (const addrinfo* entry = results; entry && !address; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        if (inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text))
            address = QByteArray(text);
    }
    freeaddrinfo(results);
    return address;
}

} // namespace platform
