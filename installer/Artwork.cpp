/*
 * Paints the installer's pictures with vector strokes on request, so no image files are loaded.
 * Each picture is a function that paints in a square of 32 by 32 units; draw() hands it a
 * transparent pixmap and a painter scaled to the wanted pixel size, and the public functions pick
 * the paint function and the size. Nothing is cached, so a repeated call paints afresh. As with
 * any QPixmap, a QGuiApplication must exist first.
 */
#include "Artwork.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace gangway {

namespace {

constexpr int kIconSize = 32;
constexpr int kBitmapSize = 16;

// Draws on a transparent square of `size`, in a 32-unit coordinate space.
QPixmap draw(int size, const std::function<void(QPainter&)>& paint)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined pixels, which would show wherever the picture leaves its ground
    // bare.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 16 pixels the factor is 0.5, which also halves the pen widths: a 1.5 unit line comes out
    // 0.75 pixel wide.
    painter.scale(size / 32.0, size / 32.0);
    paint(painter);
    return pixmap;
}

void drawGangway(QPainter& p)
{
    // Water.
    p.setPen(QPen(QColor(0x1e, 0x6f, 0xc8), 1.5));
    for (int y : {27, 30}) {
        QPainterPath wave;
        wave.moveTo(0, y);
        // Four passes of 8 units, each with one crest and one trough, carry the line from 0 to 32.
        // No brush is set yet, so the path stays an unfilled line.
        for (int x = 0; x < 32; x += 8) {
            wave.quadTo(x + 2, y - 2, x + 4, y);
            wave.quadTo(x + 6, y + 2, x + 8, y);
        }
        p.drawPath(wave);
    }
    // Ship's hull and cabin.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0x1b, 0x3a, 0x6b));
    p.drawPolygon(QPolygonF({{1, 14}, {17, 14}, {15, 24}, {4, 24}}));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 8, 9, 6));
    p.setBrush(QColor(0xd0, 0x30, 0x30));
    p.drawRect(QRectF(9, 3, 3, 5));
    // Quay.
    p.setBrush(QColor(0x80, 0x80, 0x80));
    p.drawRect(QRectF(25, 20, 7, 6));
    // The gangway itself, with its rail.
    p.setPen(QPen(QColor(0x8b, 0x5a, 0x2b), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 15), QPointF(27, 20));
    p.setPen(QPen(QColor(0x8b, 0x5a, 0x2b), 1));
    p.drawLine(QPointF(15, 11), QPointF(27, 16));
    // The posts stand 4 units apart and drop 1.67 each time, which is the slope of deck and rail
    // (5 down over 12 across); the last one, at x = 27, runs from about 16 to 20.
    for (int i = 0; i <= 3; ++i)
        p.drawLine(QPointF(15 + 4 * i, 11 + 1.67 * i), QPointF(15 + 4 * i, 15 + 1.67 * i));
}

void drawDesktop(QPainter& p)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0xe8, 0xe0, 0xc8));
    p.drawRoundedRect(QRectF(3, 3, 26, 19), 2, 2);
    p.setBrush(QColor(0x20, 0x60, 0xb0));
    p.drawRect(QRectF(6, 6, 20, 13));
    p.setBrush(QColor(0xe8, 0xe0, 0xc8));
    p.drawRect(QRectF(13, 22, 6, 3));
    p.drawRoundedRect(QRectF(2, 25, 28, 5), 1, 1);
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
    for (int x = 5; x < 28; x += 3)
        p.drawPoint(QPointF(x, 27.5));
}

void drawPackage(QPainter& p)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0xc8, 0x96, 0x5a));
    p.drawPolygon(QPolygonF({{4, 11}, {16, 15}, {16, 30}, {4, 25}}));
    p.setBrush(QColor(0xb0, 0x7e, 0x46));
    p.drawPolygon(QPolygonF({{16, 15}, {28, 11}, {28, 25}, {16, 30}}));
    p.setBrush(QColor(0xdc, 0xb0, 0x78));
    p.drawPolygon(QPolygonF({{4, 11}, {16, 7}, {28, 11}, {16, 15}}));
    // The stripe follows edge midpoints: (10, 9) lies halfway between (4, 11) and (16, 7), and
    // (22, 27.5) halfway between (16, 30) and (28, 25). A change to the faces has to move it too.
    p.setPen(QPen(QColor(0xf0, 0xe0, 0xa0), 2));
    p.drawLine(QPointF(10, 9), QPointF(22, 13));
    p.drawLine(QPointF(22, 13), QPointF(22, 27.5));
}

void drawHandheld(QPainter& p)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0x50, 0x50, 0x58));
    p.drawRoundedRect(QRectF(7, 1, 18, 30), 3, 3);
    p.setBrush(QColor(0xa8, 0xc8, 0x98));
    p.drawRect(QRectF(9, 4, 14, 17));
    p.setPen(QPen(QColor(0x30, 0x50, 0x30), 1));
    // The rows at y = 7, 10, 13, 16 and 19 alternate between odd and even, so their lines are 9,
    // 6, 9, 6 and 9 units long.
    for (int y = 7; y < 20; y += 3)
        p.drawLine(QPointF(11, y), QPointF(11 + (y % 2 ? 9 : 6), y));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0xc0, 0xc0, 0xc8));
    for (int x : {10, 15, 20})
        p.drawEllipse(QRectF(x, 24, 3, 3));
}

void drawPrograms(QPainter& p)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0xe0, 0xb0, 0x30));
    p.drawPolygon(QPolygonF({{2, 7}, {11, 7}, {14, 10}, {29, 10}, {29, 27}, {2, 27}}));
    p.setBrush(QColor(0xf8, 0xd0, 0x50));
    p.drawRect(QRectF(2, 13, 27, 14));
    // Shortcut mark.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3, 18, 9, 9));
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(QPointF(5, 25), QPointF(10, 20));
    p.drawLine(QPointF(10, 20), QPointF(6.5, 20));
    p.drawLine(QPointF(10, 20), QPointF(10, 23.5));
}

void drawArrow(QPainter& p)
{
    p.setPen(QPen(QColor(0x10, 0x30, 0x80), 1));
    p.setBrush(QColor(0x30, 0x70, 0xd0));
    p.drawPolygon(QPolygonF({{2, 12}, {18, 12}, {18, 5}, {30, 16}, {18, 27}, {18, 20}, {2, 20}}));
}

} // namespace

QPixmap loadIcon(int id)
{
    switch (id) {
    case IDR_MAINFRAME:
        return draw(kIconSize, drawGangway);
    case IDI_DESKTOP:
        return draw(kIconSize, drawDesktop);
    case IDI_PACKAGE:
        return draw(kIconSize, drawPackage);
    case IDI_HANDHELD:
        return draw(kIconSize, drawHandheld);
    case IDI_PROGRAMS:
        return draw(kIconSize, drawPrograms);
    default:
        return {};
    }
}

QPixmap loadBitmap(int id)
{
    // An icon's id gets a null pixmap here, just as IDB_ARROW does from loadIcon().
    return id == IDB_ARROW ? draw(kBitmapSize, drawArrow) : QPixmap();
}

QIcon applicationIcon()
{
    QIcon icon;
    icon.addPixmap(loadIcon(IDR_MAINFRAME));
    icon.addPixmap(drawApplicationIcon(kBitmapSize));
    return icon;
}

QPixmap drawApplicationIcon(int size)
{
    return draw(size, drawGangway);
}

} // namespace gangway
