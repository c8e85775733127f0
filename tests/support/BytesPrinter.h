#pragma once

#include <QByteArray>
#include <ostream>

// How a failed check shows bytes: as text in quotes, with line ends, other control bytes and
// bytes past ASCII escaped, instead of one character after another.
inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"';
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r')
            *out << "\\r";
        else if (c == '\n')
            *out << "\\n";
        else if (c == '"' || c == '\\')
            *out << '\\' << c;
        else if (byte < 0x20 || byte >= 0x7f)
            *out << "\\x"
                 << "0123456789abcdef"[byte >> 4] << "0123456789abcdef"[byte & 15];
        else
            *out << c;
    }
    *out << '"';
}
