#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// The hexadecimal texts of the ROM range.

// Reads a hexadecimal number the way the C library's strtoul does with base 16 for a 32-bit
// unsigned long: leading white space skipped, an optional sign, an optional 0x or 0X, digits in
// either case, a too large value giving 0xFFFFFFFF; whatever follows the number is ignored.
// With `maxDigits` set, at most that many digits are read. Nothing when no digit can be read.
std::optional<std::uint32_t> scanHex(QStringView text, int maxDigits = -1);

// Eight upper-case hexadecimal digits with leading zeros, as the ROM Transfer dialog shows a
// value.
QString formatHex(std::uint32_t value);
