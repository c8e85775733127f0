#pragma once

#include "hosts/HostProfile.h"

#include <QByteArray>
#include <QString>

namespace platform { class Device; }

// The hosts file "zenda.hos" in the program's data folder. Layout, all integers unsigned
// 16-bit little-endian: the record count N, then N records of five strings (Address,
// FriendlyName, UserName, Password, InitialFolder), each its length L in UTF-16 units followed
// by the L units, little-endian, no terminator. The password is stored in protected form.
//
// A string holds at most kHostFieldLimit units (the reader's buffer is one unit longer for the
// terminator). Longer fields are cut when saving, and a longer stored string is read up to
// that limit and the rest skipped. A password is cut so that its protected form fits. At most
// 65535 records are written, the most the 16-bit count can say.
constexpr qsizetype kHostFieldLimit = 259;

QString hostsFilePath(const platform::Device& device, const QString& appFolder);

// Appends the records of `bytes` to `list`. A file that ends early, or whose lengths run past
// its end, is read up to the last whole record; no record is made from missing bytes.
void decodeHosts(const QByteArray& bytes, HostList& list);
QByteArray encodeHosts(const HostList& list);

// Appends the records of the hosts file to `list`; nothing when the file cannot be read.
void LoadHosts(HostList& list, const platform::Device& device, const QString& appFolder);
// Writes the whole list to a sibling file that then replaces the hosts file, so a failed save
// leaves the old file as it was. False, silently, when the file cannot be written.
bool SaveHosts(const HostList& list, const platform::Device& device, const QString& appFolder);
// Destroys every record and empties the list.
void ClearHosts(HostList& list);
