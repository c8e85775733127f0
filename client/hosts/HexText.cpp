/*
 * Converts between 32-bit values and hexadecimal text, scanning by hand so that the number of
 * digits can be limited.
 */
#include "hosts/HexText.h"

namespace {

bool isCSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

std::optional<std::uint32_t> scanHex(QStringView text, int maxDigits)
{
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size && isCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < size && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // The prefix is skipped only when a hex digit follows, so "0xg" reads as 0 from its first
    // character. It does not count towards maxDigits.
    if (i + 2 < size && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X') && hexDigit(text[i + 2]) >= 0)
        i += 2;

    std::uint64_t value = 0;
    bool overflow = false;
    int digits = 0;
    // With the default of -1 the count never matches, so the digits are read to their end.
    for (; i < size && digits != maxDigits; ++i, ++digits) {
        const int digit = hexDigit(text[i]);
        if (digit < 0)
            break;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        // The flag stays set once raised: "100000000" leaves 0 after masking but still returns
        // 0xFFFFFFFF.
        overflow = overflow || value > 0xFFFFFFFFu;
        value &= 0xFFFFFFFFu;
    }
    if (digits == 0)
        return std::nullopt;
    if (overflow)
        return 0xFFFFFFFFu;
    const auto result = static_cast<std::uint32_t>(value);
    // A minus sign wraps around modulo 2^32, so "-1" gives 0xFFFFFFFF.
    return negative ? static_cast<std::uint32_t>(0u - result) : result;
}

QString formatHex(std::uint32_t value)
{
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}
