/*
 * Formats a digest for display: the bytes AB 01 become "AB:01".
 */
#include "platform/Certificate.h"

namespace platform {

QString groupedFingerprint(const QByteArray& sha256)
{
    return QString::fromLatin1(sha256.toHex(':').toUpper());
}

} // namespace platform
