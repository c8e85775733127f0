/*
 * Builds a font in a face that may first have to be loaded from a file named after it: "Tahoma" is
 * looked up as tahoma.ttf.
 */
#include "resources/SharedFonts.h"

#include <QDir>
#include <QFontDatabase>

namespace {

// Debian's fonts-wine keeps its fonts out of fontconfig's folders.
const char* const WindowsFontsFolder = "/usr/share/wine/fonts";

void makeFaceAvailable(const QString& face)
{
    if (QFontDatabase::hasFamily(face))
        return;
    const QDir folder(QString::fromLatin1(WindowsFontsFolder));
    // The name filter ignores case, so Tahoma.TTF matches too; no match gives an empty list and Qt
    // substitutes another font.
    const QStringList files = folder.entryList({face.toLower() + QStringLiteral(".ttf")}, QDir::Files);
    for (const QString& file : files)
        QFontDatabase::addApplicationFont(folder.filePath(file));
}

} // namespace

QFont createSharedFont(const QString& face, int cellHeight, bool fixedPitch)
{
    makeFaceAvailable(face);
    QFont font(face);
    font.setPixelSize(cellHeight);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setFixedPitch(fixedPitch);
    if (fixedPitch)
        font.setStyleHint(QFont::TypeWriter);
    return font;
}
