#pragma once

#include <QFont>
#include <QString>

// A shared font of the program: `face` at `cellHeight` pixels, normal weight, no italics.
// Makes the handheld's faces ("Tahoma", "Courier") available first where this machine has
// them only in the folder of its Windows fonts.
QFont createSharedFont(const QString& face, int cellHeight, bool fixedPitch);
