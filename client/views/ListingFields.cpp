#include "views/ListingFields.h"

#include <limits>

namespace listing {

namespace {

constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();

char lowerCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The value of `digits` (digits only, at most four).
int smallNumber(QByteArrayView digits)
{
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

// `value` * 10 + `digit`, held at `limit`.
std::uint64_t appendDigit(std::uint64_t value, unsigned digit, std::uint64_t limit)
{
    return value > (limit - digit) / 10 ? limit : value * 10 + digit;
}

} // namespace

ListingFields::ListingFields(QByteArrayView line)
    : m_line(line)
{
    const char* const end = line.end();
    const char* at = line.begin();
    while (m_count < Capacity) {
        const char* const start = at;
        while (at != end && *at != ' ')
            ++at;
        m_starts[static_cast<std::size_t>(m_count)] = start;
        m_ends[static_cast<std::size_t>(m_count++)] = at;
        if (at == end)
            break;
        while (at != end && *at == ' ')
            ++at;
    }
}

std::int64_t leadingNumber(QByteArrayView text)
{
    const char* at = text.begin();
    const char* const end = text.end();
    const bool negative = at != end && *at == '-';
    if (at != end && (*at == '-' || *at == '+'))
        ++at;
    const std::uint64_t limit = negative ? std::uint64_t(Int64Max) + 1 : std::uint64_t(Int64Max);
    std::uint64_t value = 0;
    for (; at != end && isDigit(*at); ++at)
        value = appendDigit(value, static_cast<unsigned>(*at - '0'), limit);
    if (negative)
        return value == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(value);
    return static_cast<std::int64_t>(value);
}

bool readGroupedNumber(QByteArrayView text, QByteArrayView separators, std::int64_t& value)
{
    if (text.isEmpty() || !isDigit(text.front()) || !isDigit(text.back()))
        return false;
    std::uint64_t number = 0;
    for (char c : text) {
        if (isDigit(c))
            number = appendDigit(number, static_cast<unsigned>(c - '0'), Int64Max);
        else if (!separators.contains(c))
            return false;
    }
    value = static_cast<std::int64_t>(number);
    return true;
}

bool isDigits(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

bool isMonthName(QByteArrayView text)
{
    static constexpr const char* Months[]
        = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    if (text.size() != 3)
        return false;
    for (const char* month : Months) {
        if (equalsIgnoringCase(text, month))
            return true;
    }
    return false;
}

bool isDayOfMonth(QByteArrayView text)
{
    if (text.size() > 2 || !isDigits(text))
        return false;
    const int day = smallNumber(text);
    return day >= 1 && day <= 31;
}

bool isClockTime(QByteArrayView text)
{
    const qsizetype colon = text.size() - 3;
    if (colon < 1 || colon > 2 || text[colon] != ':')
        return false;
    const QByteArrayView hours = text.first(colon), minutes = text.sliced(colon + 1);
    return isDigits(hours) && isDigits(minutes) && smallNumber(hours) <= 24 && smallNumber(minutes) <= 59;
}

bool isFourDigitYear(QByteArrayView text)
{
    return text.size() == 4 && isDigits(text);
}

bool isIsoDate(QByteArrayView text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    const QByteArrayView month = text.sliced(5, 2), day = text.sliced(8, 2);
    return isFourDigitYear(text.first(4)) && isDigits(month) && isDayOfMonth(day) && smallNumber(month) >= 1
           && smallNumber(month) <= 12;
}

bool equalsIgnoringCase(QByteArrayView text, QByteArrayView word)
{
    if (text.size() != word.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (lowerCase(text[i]) != word[i])
            return false;
    }
    return true;
}

} // namespace listing
