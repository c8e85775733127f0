#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The 8-bit side of the program (command lines, replies, listings) is UTF-8. A byte that is
// not part of valid UTF-8 becomes one code unit U+DC80..U+DCFF and turns back into the same
// byte, so every name a server sends survives the round trip unchanged.
QString ansiToWide(const QByteArray& bytes);
QByteArray wideToAnsi(const QString& text);

// As wideToAnsi, for a buffer of `bufferBytes` bytes with its terminator: the result holds at
// most bufferBytes - 1 bytes and is cut before a character that would not fit whole.
QByteArray wideToAnsi(const QString& text, int bufferBytes);

} // namespace platform
