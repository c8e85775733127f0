#include "views/DosListLine.h"

#include <algorithm>
#include <array>

namespace listing {

namespace {

// Separators of the sizes' digit groups: a comma, or a full stop where the server's language
// writes it so.
constexpr QByteArrayView GroupSeparators = ",.";
constexpr QByteArrayView DateSeparators = "-/.";

bool isMeridiem(QByteArrayView text)
{
    return equalsIgnoringCase(text, "am") || equalsIgnoringCase(text, "pm");
}

// Three numbers with the same separator ('-', '/' or '.') between them: month and day (1 to 31
// each, in one or two digits, in the order of the server's custom), then the year in two or four
// digits; or the year in four digits first.
bool isDosDate(QByteArrayView text)
{
    if (text.isEmpty() || !isDigit(text.front()))
        return false;
    const auto separator = std::find_if(text.begin(), text.end(), [](char c) { return !isDigit(c); });
    if (separator == text.end() || !DateSeparators.contains(*separator))
        return false;
    std::array<QByteArrayView, 3> parts;
    qsizetype start = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const qsizetype next = i + 1 < parts.size() ? text.indexOf(*separator, start) : text.size();
        if (next < 0)
            return false;
        parts[i] = text.sliced(start, next - start);
        start = next + 1;
    }
    if (isFourDigitYear(parts[0]))
        return isDayOfMonth(parts[1]) && isDayOfMonth(parts[2]);
    const qsizetype yearDigits = parts[2].size();
    return isDayOfMonth(parts[0]) && isDayOfMonth(parts[1]) && (yearDigits == 2 || yearDigits == 4)
           && isDigits(parts[2]);
}

// The number of fields (1 or 2) that the time in field 2 takes, 0 when field 2 holds no time.
int dosTimeFields(const ListingFields& fields)
{
    const QByteArrayView time = fields.field(2);
    if (time.size() > 2 && isMeridiem(time.last(2)))
        return isClockTime(time.chopped(2)) ? 1 : 0;
    if (!isClockTime(time))
        return 0;
    return fields.count() > 3 && isMeridiem(fields.field(3)) ? 2 : 1;
}

} // namespace

std::optional<RemoteEntry> readDosLine(const ListingFields& fields)
{
    if (fields.count() < 4 || !isDosDate(fields.field(1)))
        return std::nullopt;
    const int timeFields = dosTimeFields(fields);
    const int kindField = 2 + timeFields;
    if (timeFields == 0 || fields.count() <= kindField)
        return std::nullopt;
    RemoteEntry entry;
    const QByteArrayView kind = fields.field(kindField);
    if (equalsIgnoringCase(kind, "<dir>"))
        entry.isFolder = 1;
    else if (!readGroupedNumber(kind, GroupSeparators, entry.size))
        return std::nullopt;
    const QByteArrayView name = fields.from(kindField + 1);
    if (name.isEmpty())
        return std::nullopt;
    entry.name = name.toByteArray();
    return entry;
}

} // namespace listing
