/*
 * Maps picture ids to paths in the program's resources; it opens and decodes nothing.
 */
#include "resources/Pictures.h"

QString bitmapPath(int id)
{
    switch (id) {
    case IDB_TOOLBAR:
        return QStringLiteral(":/bitmap128.xpm");
    case IDB_SPLASH:
        return QStringLiteral(":/bitmap129.png");
    case IDB_OPEN_FOLDER:
        return QStringLiteral(":/bitmap132.xpm");
    case IDB_CLOSED_FOLDER:
        return QStringLiteral(":/bitmap133.xpm");
    case IDB_DOCUMENT:
        return QStringLiteral(":/bitmap134.xpm");
    case IDB_PADLOCK:
        return QStringLiteral(":/padlock.xpm");
    default:
        return {};
    }
}

QList<IconFile> iconFiles(int id)
{
    // Bitmaps and icons are numbered separately: 128 is the program icon here, but the tool bar
    // strip in bitmapPath().
    if (id != IDI_PROGRAM)
        return {};
    return {{QStringLiteral(":/icon128_16.xpm"), QSize(16, 16)}, {QStringLiteral(":/icon128_32.xpm"), QSize(32, 32)}};
}
