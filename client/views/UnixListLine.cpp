#include "views/UnixListLine.h"

#include <algorithm>
#include <optional>

namespace listing {

namespace {

constexpr int SizeField = 5;
constexpr int DateField = 6;
constexpr int NameField = 9;
// A date has at least the permissions and the size in front of it.
constexpr int FirstDateField = 3;

struct Date {
    int first;
    int last;
};

bool isMonthDate(const ListingFields& fields, int first)
{
    if (first + 2 > fields.count() || !isMonthName(fields.field(first)) || !isDayOfMonth(fields.field(first + 1)))
        return false;
    const QByteArrayView timeOrYear = fields.field(first + 2);
    return isClockTime(timeOrYear) || isFourDigitYear(timeOrYear);
}

// The last field of the date that begins at field `first` ("Jan 12 10:15", "Jan 12  1999",
// "2005-06-07 21:22"), or 0 when none begins there.
int dateEnd(const ListingFields& fields, int first)
{
    if (isMonthDate(fields, first))
        return first + 2;
    if (first + 1 <= fields.count() && isIsoDate(fields.field(first)) && isClockTime(fields.field(first + 1)))
        return first + 1;
    return 0;
}

// A size: digits; for a device, its major and minor numbers ("1,3", or the "3" of "1, 3").
bool isSizeField(QByteArrayView text, bool device)
{
    if (!device)
        return isDigits(text);
    return !text.isEmpty() && text.front() != ','
           && std::all_of(text.begin(), text.end(), [](char c) { return c == ',' || isDigit(c); });
}

// The date of the line, with a name field behind it.
std::optional<Date> findDate(const ListingFields& fields, bool device)
{
    if (isMonthDate(fields, DateField) && fields.count() > DateField + 2)
        return Date{DateField, DateField + 2};
    for (int first = FirstDateField; first < fields.count(); ++first) {
        const int last = dateEnd(fields, first);
        if (last != 0 && last < fields.count() && isSizeField(fields.field(first - 1), device))
            return Date{first, last};
    }
    return std::nullopt;
}

bool isNetWare(const ListingFields& fields)
{
    return fields.field(1).contains('[') || (fields.count() > 1 && fields.field(2).startsWith('['));
}

} // namespace

RemoteEntry readUnixLine(const ListingFields& fields)
{
    RemoteEntry entry;
    const QByteArrayView line = fields.line();
    const char kind = line.isEmpty() ? '\0' : line.front();
    entry.isFolder = kind == 'd' || kind == 'D';
    entry.isLink = kind == 'l' || kind == 'L';
    const bool device = kind == 'b' || kind == 'B' || kind == 'c' || kind == 'C';

    if (const std::optional<Date> date = findDate(fields, device)) {
        entry.size = device ? 0 : leadingNumber(fields.field(date->first - 1));
        const QByteArrayView name = isNetWare(fields) ? fields.from(date->last + 1)
                                                      : QByteArrayView(fields.field(date->last).end() + 1, line.end());
        entry.name = name.toByteArray();
        return entry;
    }
    entry.size = fields.count() >= SizeField ? leadingNumber(fields.field(SizeField)) : 0;
    entry.name = fields.from(std::min(fields.count(), NameField)).toByteArray();
    return entry;
}

} // namespace listing
