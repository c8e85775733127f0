#pragma once

#include <QString>

namespace gangway {

// Ids of the installer's string table.
enum StringId {
    IDS_ABOUTBOX = 101,
    IDS_NO_MOBILE_SERVICES = 102,
    IDS_NO_DEVICE = 103,
    IDS_NO_INI_FILE = 104,
    IDS_NO_APP_MANAGER = 105,
    IDS_FINISHED = 106,
};

// The text of string `id`; empty for an id the table does not hold.
QString loadString(int id);

} // namespace gangway
