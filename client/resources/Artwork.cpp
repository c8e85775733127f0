/*
 * Loads pixmaps and icons from the resource paths that Pictures.cpp gives for an id.
 */
#include "resources/Artwork.h"

QPixmap loadBitmap(int id)
{
    const QString path = bitmapPath(id);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

QIcon loadIcon(int id)
{
    QIcon icon;
    for (const IconFile& file : iconFiles(id))
        icon.addFile(file.path, file.size);
    return icon;
}
