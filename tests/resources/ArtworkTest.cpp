/*
 * Loads pictures and icons by number and checks what their users rely on: size, number of colours,
 * absence of black, and an empty result for an unknown number. Bitmaps are turned into images
 * first, because single pixels can be read only there.
 */
#include "resources/Artwork.h"

#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QSet<QRgb> coloursOf(const QImage& image)
{
    // A set keeps each value once, so its size is the number of different colours, with alpha as
    // part of the value.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours;
}

TEST(Artwork, BitmapsHaveTheirSizesInAtMostSixteenColours)
{
    const struct {
        int id;
        QSize size;
    } cases[] = {
        {128, {192, 16}}, {129, {210, 170}}, {132, {16, 16}}, {133, {16, 16}}, {134, {16, 16}}, {400, {7, 9}},
    };
    for (const auto& c : cases) {
        const QPixmap bitmap = loadBitmap(c.id);
        ASSERT_FALSE(bitmap.isNull()) << "bitmap " << c.id;
        EXPECT_EQ(bitmap.size(), c.size) << "bitmap " << c.id;
        // Transparent pixels count as one more colour, as the picture's background.
        EXPECT_LE(coloursOf(bitmap.toImage()).size(), 16) << "bitmap " << c.id;
    }
}

// The trees mask their images with black: a black pixel inside a picture would vanish.
TEST(Artwork, TreeImagesUseNoBlack)
{
    for (int id : {132, 133, 134}) {
        // In this format an opaque black pixel reads as 0xff000000, while a fully transparent one
        // has alpha 0 and passes.
        const QImage image = loadBitmap(id).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                EXPECT_NE(image.pixel(x, y), qRgba(0, 0, 0, 255)) << "bitmap " << id << " at " << x << "," << y;
    }
}

TEST(Artwork, ProgramIconHasBothSizes)
{
    const QIcon icon = loadIcon(128);
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_EQ(icon.pixmap(QSize(32, 32)).size(), QSize(32, 32));
}

TEST(Artwork, UnknownIdGivesNothing)
{
    for (int id : {0, 130, 131, 135})
        EXPECT_TRUE(loadBitmap(id).isNull()) << "bitmap " << id;
    // Bitmaps and icons are numbered apart: 129 is a bitmap but no icon.
    EXPECT_TRUE(loadIcon(129).isNull());
    EXPECT_TRUE(loadIcon(0).isNull());
}

} // namespace
