#pragma once

#include <QList>
#include <QSize>
#include <QString>

// The client's pictures as data in the program's resources, by resource id: bitmap 128 (the
// tool bar strip, twelve 16 x 16 images side by side), 129 (the start-up and About picture),
// 132, 133 and 134 (open folder, closed folder and document of the tree panes), and icon 128
// (the program icon at 16 x 16 and 32 x 32); of this client's own, 400 (the padlock of an
// encrypted connection). The tree images keep black out of their pictures, so a mask made from
// black leaves them whole.

enum PictureId : int {
    IDB_TOOLBAR = 128,
    IDB_SPLASH = 129,
    IDB_OPEN_FOLDER = 132,
    IDB_CLOSED_FOLDER = 133,
    IDB_DOCUMENT = 134,
    IDB_PADLOCK = 400,
    IDI_PROGRAM = 128,
};

// The resource path of bitmap `id`; empty for an unknown id.
QString bitmapPath(int id);

struct IconFile {
    QString path;
    QSize size;
};

// The pictures of icon `id`, one per size; none for an unknown id.
QList<IconFile> iconFiles(int id);
