#pragma once

#include "Device.h"

#include <QString>

namespace gangway {

// The Application Manager stand-in's work: installs the package an INI file describes onto a
// device. The INI file's [Package] section names the program to install and where it goes:
//
//   [Package]
//   Source=../client/tidewinder            (relative to the INI file's folder, or absolute)
//   Target=\Windows\ZendaDevelopment\Tidewinder\Tidewinder.exe
//
// The target's folders are created as needed; the copy keeps the source's permissions and
// replaces an earlier installation. Returns what went wrong, or an empty text on success.
QString installPackage(const QString& iniPath, const Device& device);

} // namespace gangway
