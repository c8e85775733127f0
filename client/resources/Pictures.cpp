#include "resources/Pictures.h"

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

QList<IconFile> iconFiles(int id)
{
    if (id != 128)
        return {};
    return {{QStringLiteral(":/icon128_16.xpm"), QSize(16, 16)},
            {QStringLiteral(":/icon128_32.xpm"), QSize(32, 32)}};
}
