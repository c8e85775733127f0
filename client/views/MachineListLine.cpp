/*
 * Turns one line of a machine listing into a RemoteEntry in a single pass over its bytes, without
 * copying anything but the name.
 */
#include "views/MachineListLine.h"

#include "views/ListingFields.h"

namespace listing {

namespace {

// A link's type: "OS.unix=slink:<target>" (or "symlink"), as servers on Unix write it.
bool isLinkType(QByteArrayView type)
{
    for (const QByteArrayView prefix : {QByteArrayView("os.unix=slink"), QByteArrayView("os.unix=symlink")}) {
        if (type.size() >= prefix.size() && equalsIgnoringCase(type.first(prefix.size()), prefix))
            return true;
    }
    return false;
}

} // namespace

std::optional<RemoteEntry> readMachineLine(QByteArrayView line)
{
    RemoteEntry entry;
    qsizetype at = 0;
    // A space where a fact would start ends the facts, so semicolons and equals signs in the name
    // are not read as facts.
    while (at < line.size() && line[at] != ' ') {
        const qsizetype end = line.indexOf(';', at);
        if (end < 0)
            return std::nullopt;
        const QByteArrayView fact = line.sliced(at, end - at);
        at = end + 1;
        const qsizetype equals = fact.indexOf('=');
        // A fact without an equals sign is skipped; it does not spoil the line.
        if (equals < 0)
            continue;
        const QByteArrayView name = fact.first(equals);
        const QByteArrayView value = fact.sliced(equals + 1);
        if (equalsIgnoringCase(name, "type")) {
            if (equalsIgnoringCase(value, "cdir") || equalsIgnoringCase(value, "pdir"))
                return std::nullopt;
            entry.isFolder = equalsIgnoringCase(value, "dir") ? 1 : 0;
            entry.isLink = isLinkType(value) ? 1 : 0;
        } else if (equalsIgnoringCase(name, "size")) {
            entry.size = isDigits(value) ? leadingNumber(value) : 0;
        }
    }
    // In "type=file; a" the loop stops at the space, index 10 of 12 bytes, and the name starts at
    // 11. With nothing behind the space, or no space, there is no name.
    if (at + 1 >= line.size())
        return std::nullopt;
    entry.name = line.sliced(at + 1).toByteArray();
    return entry;
}

} // namespace listing
