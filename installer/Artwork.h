#pragma once

#include <QIcon>
#include <QPixmap>

namespace gangway {

// Ids of the installer's pictures.
enum ArtworkId {
    IDR_MAINFRAME = 128, // the application icon: a gangway from a ship to the quay
    IDI_DESKTOP = 136,
    IDI_PACKAGE = 137,
    IDI_HANDHELD = 138,
    IDI_PROGRAMS = 139,
    IDB_ARROW = 141,
};

// Icon `id` (32 x 32), drawn for this program.
QPixmap loadIcon(int id);

// Bitmap `id` (16 x 16), drawn for this program.
QPixmap loadBitmap(int id);

// Icon 128 in its large and small sizes, for the window and the task bar.
QIcon applicationIcon();

// Icon 128 drawn at `size` x `size` pixels, for the desktop's menus.
QPixmap drawApplicationIcon(int size);

} // namespace gangway
