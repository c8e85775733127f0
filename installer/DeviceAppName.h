#pragma once

#include <QByteArray>
#include <QString>

namespace gangway {

// The longest program name the device's shortcut gets (a zero-filled buffer of 20 units).
inline constexpr int kDeviceAppNameMax = 19;

// The program's name on the device from the INI file's "AppNameW" value, which holds each
// character of the name followed by one filler: the characters at positions 1, 3, 5, ...
// (counting from 1), L / 2 of them for a value of L bytes, cut at kDeviceAppNameMax. Each
// byte is one character; bytes above 0x7F stand for the Latin-1 character of that number.
QString deviceAppName(const QByteArray& appNameW);

} // namespace gangway
