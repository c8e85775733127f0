/*
 * Takes the first byte of each pair as a character: the 5-byte value "T.i.d" gives "Ti", its odd
 * last byte dropped.
 */
#include "DeviceAppName.h"

#include <algorithm>

namespace gangway {

QString deviceAppName(const QByteArray& appNameW)
{
    const qsizetype length = std::min<qsizetype>(appNameW.size() / 2, kDeviceAppNameMax);
    QString name;
    name.reserve(length);
    for (qsizetype i = 0; i < length; ++i)
        name += QChar(static_cast<unsigned char>(appNameW[2 * i]));
    return name;
}

} // namespace gangway
