#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// An IPv4 or IPv6 address and a port (host order).
class Endpoint {
public:
    enum class Family { None, IPv4, IPv6 };

    Endpoint() = default;
    static Endpoint ipv4(std::uint32_t address, std::uint16_t port);
    // `bytes` in network order: 4 of them for IPv4, 16 for IPv6.
    Endpoint(Family family, const std::uint8_t* bytes, std::uint16_t port, std::uint32_t scope = 0);
    // An address written out: dotted IPv4 (four decimal numbers), or IPv6, also in brackets.
    static std::optional<Endpoint> fromLiteral(const QByteArray& text, std::uint16_t port);

    Family family() const { return m_family; }
    bool isIPv6() const { return m_family == Family::IPv6; }
    std::uint16_t port() const { return m_port; }
    void setPort(std::uint16_t port) { m_port = port; }
    const std::array<std::uint8_t, 16>& bytes() const { return m_bytes; }
    std::uint32_t scope() const { return m_scope; }
    // The IPv4 address in host order (0 for IPv6).
    std::uint32_t ipv4Address() const;

    // The same host, whatever the port.
    bool sameAddress(const Endpoint& other) const;

    // The address in text: 10.0.0.5, or 2001:db8::5.
    QByteArray addressText() const;
    // The comma form of a PORT line (10,0,0,5); IPv4 only.
    QByteArray commaSeparated() const;

private:
    Family m_family = Family::None;
    std::array<std::uint8_t, 16> m_bytes{};
    std::uint16_t m_port = 0;
    std::uint32_t m_scope = 0; // an IPv6 link-local address's interface
};

// True when `text` begins like four dot-separated decimal numbers (what sscanf("%d.%d.%d.%d")
// accepts): such a text is taken as an address and never looked up by name.
bool scansAsDottedQuad(const QByteArray& text);

// What inet_addr makes of `text` (host order): INADDR_NONE (all ones) when it is no address.
std::uint32_t inetAddress(const QByteArray& text);

// The addresses of a host name, IPv6 and IPv4, in the order the resolver gives them (the order
// to try them in), each with `port`; none when the name does not resolve.
std::vector<Endpoint> resolve(const QByteArray& hostName, std::uint16_t port);

} // namespace platform
