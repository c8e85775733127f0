#pragma once

#include <QByteArray>

// What a server offers beyond the commands every server knows, as its answer to FEAT lists it:
// one feature on each line between the first and the closing one, its name first.
struct ServerFeatures {
    bool machineListing = false;   // MLST, and with it MLSD: listings in facts, not in ls's layout
    bool utf8 = false;             // names in UTF-8 once OPTS UTF8 ON is accepted
    bool size = false;             // SIZE: a file's size in bytes
    bool modificationTime = false; // MDTM: a file's last change, in UTC

    // The features of a FEAT reply (all its lines with their line ends); none when the reply is
    // not positive (a server that does not know FEAT offers nothing).
    static ServerFeatures fromReply(const QByteArray& reply);
};
