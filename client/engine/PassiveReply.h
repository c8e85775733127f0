#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

// The data port that a server names for a passive data connection; nothing when the reply does
// not name a usable one (malformed, out of range, or port 0).

// 227 Entering Passive Mode (h1,h2,h3,h4,p1,p2): the port is p1 * 256 + p2. The address
// numbers must be well formed but are not used.
std::optional<std::uint16_t> PassivePort(const QByteArray& reply);

// 229 Entering Extended Passive Mode (|||port|): a delimiter character, two more of it, the
// port in decimal and the delimiter again.
std::optional<std::uint16_t> ExtendedPassivePort(const QByteArray& reply);
