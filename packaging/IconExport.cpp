// tw_icon_export: writes the programs' icons into the layout of the desktop's icon theme below
// FOLDER, at the sizes menus and software centres ask for:
//
//   FOLDER/hicolor/<N>x<N>/apps/tidewinder.png   the client's icon, pixel art: each pixel of the
//                                                largest picture whose size divides N becomes
//                                                a square of whole pixels, so nothing blurs
//   FOLDER/hicolor/<N>x<N>/apps/gangway.png      Gangway's icon, a drawing: drawn at N
//
//   QT_QPA_PLATFORM=offscreen tw_icon_export FOLDER

#include "Artwork.h"
#include "resources/Pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <optional>

namespace {

constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

// The client's icon at `size`, from the largest of its pictures that fits a whole number of
// times; nothing when none does.
std::optional<QImage> clientIcon(int size)
{
    std::optional<QImage> best;
    for (const IconFile& file : iconFiles(IDI_PROGRAM)) {
        if (size % file.size.width() == 0 && (!best || file.size.width() > best->width()))
            best = QImage(file.path);
    }
    if (!best || best->isNull())
        return std::nullopt;
    return best->scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

bool save(const QImage& image, const QDir& folder, int size, const QString& name)
{
    const QString subfolder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
    const QString file = folder.filePath(subfolder + QLatin1Char('/') + name + QStringLiteral(".png"));
    if (folder.mkpath(subfolder) && image.save(file))
        return true;
    std::fprintf(stderr, "tw_icon_export: cannot write %s\n", qPrintable(file));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tw_icon_export FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    bool written = true;
    for (const int size : kSizes) {
        const std::optional<QImage> client = clientIcon(size);
        if (!client) {
            std::fprintf(stderr, "tw_icon_export: no picture of the client's icon fits %d pixels\n", size);
            return 1;
        }
        written = save(*client, folder, size, QStringLiteral("tidewinder")) && written;
        written
            = save(gangway::drawApplicationIcon(size).toImage(), folder, size, QStringLiteral("gangway")) && written;
    }
    return written ? 0 : 1;
}
