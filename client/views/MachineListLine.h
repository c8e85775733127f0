#pragma once

#include "views/ListingParser.h"

#include <QByteArrayView>
#include <optional>

namespace listing {

// Reads a line of a machine listing (MLSD), whatever the server's own ls looks like:
//
//     type=file;size=1234;modify=20260102110000;UNIX.mode=0644; read me.txt
//
// facts, each "fact=value;", then one space and the name, exactly as the server wrote it (spaces
// at its start and end included). Fact names and types are read in any case: type=dir is a
// folder, type=OS.unix=slink:... (or symlink) a link, any other type or none a file; size= is
// the size (0 without one). The folder itself and its parent (type=cdir and type=pdir) list
// nothing, and neither does a line without the space in front of a name, or with an empty name.
std::optional<RemoteEntry> readMachineLine(QByteArrayView line);

} // namespace listing
