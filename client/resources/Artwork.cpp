#include "Artwork.h"

#include <QString>

namespace {

QString bitmapPath(int id)
{
    switch (id) {
    case 128: return QStringLiteral(":/bitmap128.xpm");
    case 129: return QStringLiteral(":/bitmap129.png");
    case 132: return QStringLiteral(":/bitmap132.xpm");
    case 133: return QStringLiteral(":/bitmap133.xpm");
    case 134: return QStringLiteral(":/bitmap134.xpm");
    default: return {};
    }
}

} // namespace

QPixmap loadBitmap(int id)
{
    const QString path = bitmapPath(id);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

QIcon loadIcon(int id)
{
    QIcon icon;
    if (id == 128) {
        icon.addFile(QStringLiteral(":/icon128_16.xpm"), QSize(16, 16));
        icon.addFile(QStringLiteral(":/icon128_32.xpm"), QSize(32, 32));
    }
    return icon;
}
