#pragma once

#include <QIcon>
#include <QPixmap>

// The client's pictures by their resource id: bitmap 128 (the tool bar strip, twelve
// 16 x 16 images side by side), 129 (the start-up and About picture), 132, 133 and 134
// (open folder, closed folder and document of the tree panes), and icon 128 (the program
// icon at 16 x 16 and 32 x 32). The tree images keep black out of their pictures, so a
// mask made from black leaves them whole. An unknown id gives a null pixmap or an empty icon.
QPixmap loadBitmap(int id);
QIcon loadIcon(int id);
