#pragma once

#include "views/ListingFields.h"
#include "views/ListingParser.h"

namespace listing {

// Reads a line of a Unix long listing (the output of ls -l: permissions, links, owner, group,
// size, month, day, time or year, name). The kind comes from the line's first character: d or D
// a folder, l or L a link, anything else a file.
//
// Where the line has a date, the fields are found from it, so the line may lack its group (or
// owner) column, have a group with spaces in it, or list a device, whose "major, minor" stands
// in place of the size (a device's size is 0): the date is the month, day and time or year of
// the complete line's fields 6 to 8, or else the first month, day and time or year, or ISO date
// and time, behind a size. The size is the field in front of the date; the name is everything
// behind the one space that follows the date, so that a name beginning with spaces keeps them
// (NetWare's lines, their rights in brackets, pad the name with spaces: there the name begins
// behind all of them).
//
// A line without a date is read by field position alone: the size from the number at the start
// of field 5 (0 when there is none), the name from the start of field 9 (or of the last field of
// a shorter line) to the end of the line. A size past the 64-bit range is held at its limit.
RemoteEntry readUnixLine(const ListingFields& fields);

} // namespace listing
