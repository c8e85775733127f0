#include "platform/Certificate.h"

namespace platform {

QString groupedFingerprint(const QByteArray& sha256)
{
    return QString::fromLatin1(sha256.toHex(':').toUpper());
}

QString fingerprintLines(const QByteArray& sha256, int pairsPerLine)
{
    QString text = groupedFingerprint(sha256);
    const int lineLength = 3 * pairsPerLine;
    for (qsizetype at = lineLength; at < text.size(); at += lineLength + 1)
        text.insert(at, u'\n');
    return text;
}

} // namespace platform
