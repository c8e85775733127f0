#pragma once

#include "hosts/HostProfile.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace platform {
class Device;
}

// The hosts file "zenda.hos" in the program's data folder. Layout, all integers unsigned
// 16-bit little-endian: the record count N, then N records of five strings (Address,
// FriendlyName, UserName, Password, InitialFolder), each its length L in UTF-16 units followed
// by the L units, little-endian, no terminator. The password is stored in protected form.
//
// A string holds at most kHostFieldLimit units (the reader's buffer is one unit longer for the
// terminator). Longer fields are cut when saving, and a longer stored string is read up to
// that limit and the rest skipped. At most 65535 records are written, the most the 16-bit
// count can say.
//
// Passwords: a password is never written in the clear. One that cannot be protected (the
// user's key is unusable) is left out, and a protected value that could not be read for that
// reason is written back exactly as it was read. A password read from the file whose
// protected form would not fit the field keeps its stored form; any other is cut so that its
// protected form fits. Each of these is told to the user.
constexpr qsizetype kHostFieldLimit = 259;

// What a load or a save has to tell the user; each part empty when there is nothing to say.
struct HostsNotice {
    QString message; // for a message box: what happened to passwords
    QString status;  // for the status box: what happened to the file
};

// "zenda.hos", and its path on this machine.
QString hostsFileName();
QString hostsFilePath(const platform::Device& device, const QString& appFolder);

// Appends the records of `bytes` to `list`. A file that ends early, or whose lengths run past
// its end, is read up to the last whole record; no record is made from missing bytes. False
// when `bytes` is not exactly a count and that many whole records.
bool decodeHosts(const QByteArray& bytes, HostList& list, HostsNotice* notice = nullptr);
// The same from an open file, read as a stream: the memory it takes does not grow with the
// file's size, and reading stops after the records the count announces.
bool decodeHosts(QIODevice& file, HostList& list, HostsNotice* notice = nullptr);
QByteArray encodeHosts(const HostList& list, HostsNotice* notice = nullptr);

// Appends the records of the hosts file to `list`; nothing when the file cannot be read. A
// damaged file is moved beside it ("zenda.hos.damaged", or "-2", "-3"... when older ones are
// there, never over them), so that the next save does not take it away.
void LoadHosts(HostList& list, const platform::Device& device, const QString& appFolder, HostsNotice* notice = nullptr);
// Writes the whole list to a sibling file that then replaces the hosts file, readable by its
// owner only; a failed save leaves the old file as it was. False, silently, when the file
// cannot be written.
bool SaveHosts(const HostList& list, const platform::Device& device, const QString& appFolder,
               HostsNotice* notice = nullptr);
// Destroys every record and empties the list.
void ClearHosts(HostList& list);
