#pragma once

#include "resources/Pictures.h"

#include <QIcon>
#include <QPixmap>

// The client's pictures (resources/Pictures.h) made ready for painting. An unknown id gives a
// null pixmap or an empty icon.
QPixmap loadBitmap(int id);
QIcon loadIcon(int id);
