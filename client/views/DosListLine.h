#pragma once

#include "views/ListingFields.h"
#include "views/ListingParser.h"

#include <optional>

namespace listing {

// Reads a line in the DOS layout that IIS, and the servers that imitate it, send:
//
//     12-15-26  03:04PM       <DIR>          docs
//     01-02-2026  11:00          1,234 file.txt
//
// a date (month, day and year, the year in two or four digits, or a four-digit year first), a
// time (12-hour with AM or PM, glued on or in a field of its own, or 24-hour), <DIR> for a folder
// or the size (with or without group separators), then the name: the rest of the line behind
// the spaces that follow <DIR> or the size. A line that does not have this layout gives nothing.
std::optional<RemoteEntry> readDosLine(const ListingFields& fields);

} // namespace listing
