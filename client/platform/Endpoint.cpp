#include "platform/Endpoint.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>

namespace platform {

Endpoint Endpoint::ipv4(std::uint32_t address, std::uint16_t port)
{
    // 0x0A000005 is stored as the bytes 10, 0, 0, 5 whatever the machine's byte order.
    const std::uint32_t network = htonl(address);
    return Endpoint(Family::IPv4, reinterpret_cast<const std::uint8_t*>(&network), port);
}

Endpoint::Endpoint(Family family, const std::uint8_t* bytes, std::uint16_t port, std::uint32_t scope)
    : m_family(family)
    , m_port(port)
    , m_scope(scope)
{
    // For IPv4 the last 12 bytes stay zero from the member's initializer; sameAddress() compares
    // all 16 and relies on that.
    std::memcpy(m_bytes.data(), bytes, family == Family::IPv6 ? 16 : 4);
}

std::optional<Endpoint> Endpoint::fromLiteral(const QByteArray& text, std::uint16_t port)
{
    QByteArray literal = text.trimmed();
    if (literal.startsWith('[') && literal.endsWith(']'))
        literal = literal.mid(1, literal.size() - 2);
    std::uint8_t bytes[16];
    // inet_pton takes only the full four-part form, so 10.1 is refused here, though inetAddress()
    // reads it as 10.0.0.1.
    if (inet_pton(AF_INET, literal.constData(), bytes) == 1)
        return Endpoint(Family::IPv4, bytes, port);
    if (inet_pton(AF_INET6, literal.constData(), bytes) == 1)
        return Endpoint(Family::IPv6, bytes, port);
    return std::nullopt;
}

std::uint32_t Endpoint::ipv4Address() const
{
    if (m_family != Family::IPv4)
        return 0;
    std::uint32_t network;
    std::memcpy(&network, m_bytes.data(), 4);
    return ntohl(network);
}

bool Endpoint::sameAddress(const Endpoint& other) const
{
    return m_family == other.m_family && m_bytes == other.m_bytes;
}

QByteArray Endpoint::addressText() const
{
    char text[INET6_ADDRSTRLEN] = {};
    if (m_family == Family::None
        || !inet_ntop(m_family == Family::IPv6 ? AF_INET6 : AF_INET, m_bytes.data(), text, sizeof text))
        return {};
    return text;
}

QByteArray Endpoint::commaSeparated() const
{
    return addressText().replace('.', ',');
}

bool scansAsDottedQuad(const QByteArray& text)
{
    int parts[4];
    return std::sscanf(text.constData(), "%d.%d.%d.%d", &parts[0], &parts[1], &parts[2], &parts[3]) == 4;
}

std::uint32_t inetAddress(const QByteArray& text)
{
    return ntohl(inet_addr(text.constData()));
}

std::vector<Endpoint> resolve(const QByteArray& hostName, std::uint16_t port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    std::vector<Endpoint> endpoints;
    if (getaddrinfo(hostName.constData(), nullptr, &hints, &results) != 0)
        return endpoints;
    for (const addrinfo* entry = results; entry; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET) {
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
            endpoints.emplace_back(Endpoint::Family::IPv4, reinterpret_cast<const std::uint8_t*>(&address->sin_addr),
                                   port);
        } else if (entry->ai_family == AF_INET6) {
            const auto* address = reinterpret_cast<const sockaddr_in6*>(entry->ai_addr);
            endpoints.emplace_back(Endpoint::Family::IPv6, address->sin6_addr.s6_addr, port, address->sin6_scope_id);
        }
    }
    freeaddrinfo(results);
    return endpoints;
}

} // namespace platform
