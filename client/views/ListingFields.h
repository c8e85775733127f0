#pragma once

#include <QByteArrayView>
#include <array>
#include <cstddef>
#include <cstdint>

namespace listing {

// One line of a listing cut into fields at runs of spaces (0x20 only: a tab belongs to a field).
// The first field begins at the line's first character, so a line that begins with a space has
// an empty first field, and one that ends in spaces an empty last field. Only the first
// Capacity fields are cut; the rest of the line is reached through from().
class ListingFields {
public:
    static constexpr int Capacity = 24;

    explicit ListingFields(QByteArrayView line);

    QByteArrayView line() const { return m_line; }
    int count() const { return m_count; }
    // Field `number` (1 for the first, up to count()), up to the space behind it.
    QByteArrayView field(int number) const
    {
        const auto index = static_cast<std::size_t>(number - 1);
        return QByteArrayView(m_starts[index], m_ends[index]);
    }
    // The line from the start of field `number` (up to count()) to its end.
    QByteArrayView from(int number) const
    {
        return QByteArrayView(m_starts[static_cast<std::size_t>(number - 1)], m_line.end());
    }

private:
    QByteArrayView m_line;
    // Where each field begins and ends; only the first m_count are set (a listing has many
    // lines, and this is made for each of them).
    std::array<const char*, Capacity> m_starts;
    std::array<const char*, Capacity> m_ends;
    int m_count = 0;
};

// The decimal number at the start of `text`: an optional sign, then digits; whatever follows the
// digits is ignored. No digits: 0. Past the 64-bit range: the range's limit.
std::int64_t leadingNumber(QByteArrayView text);

// Digits of a number written with group separators: `text` begins and ends with a digit and
// holds nothing but digits and the `separators`. Its value (past the 64-bit range: the range's
// limit) goes to `value`.
bool readGroupedNumber(QByteArrayView text, QByteArrayView separators, std::int64_t& value);

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isDigits(QByteArrayView text);
// Jan to Dec, in any case.
bool isMonthName(QByteArrayView text);
// 1 to 31, in one or two digits.
bool isDayOfMonth(QByteArrayView text);
// A 24-hour clock time, H:MM or HH:MM (24:00 included: some servers write midnight so).
bool isClockTime(QByteArrayView text);
bool isFourDigitYear(QByteArrayView text);
// YYYY-MM-DD.
bool isIsoDate(QByteArrayView text);
// `text` equals the lower-case ASCII `word` when upper-case letters are taken as lower-case.
bool equalsIgnoringCase(QByteArrayView text, QByteArrayView word);

} // namespace listing
