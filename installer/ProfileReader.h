#pragma once

#include <QByteArray>
#include <QString>

namespace gangway {

// The text of the buffer size the installer reads its INI keys with.
inline constexpr int kProfileBufferBytes = 260;

// Reads one key of an INI file by the rules of the desktop's profile-string reader:
// section and key names match whatever their case; blanks around names and values are
// dropped; a value enclosed in matching quotes (' or ") loses them; lines starting with ';'
// are comments; the first matching key in file order wins. The result is `defaultValue` when
// the file, the section or the key is missing, and either is cut to fit a buffer of
// `bufferBytes` bytes with its terminator (at most bufferBytes - 1 bytes).
QByteArray readProfileString(const QString& file, const QByteArray& section, const QByteArray& key,
                             const QByteArray& defaultValue = {}, int bufferBytes = kProfileBufferBytes);

} // namespace gangway
