// Draws the start-up and About picture (bitmap 129): 210 x 170 pixels in the sixteen
// standard colours. Run it after changing the picture and commit its output:
//   QT_QPA_PLATFORM=offscreen draw_splash client/resources/bitmap129.png

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <array>
#include <cmath>
#include <cstdio>

namespace {

// The sizes are in pixels. kHorizon is the first row of water, so the sky takes rows 0 to 111 and
// the water rows 112 to 169.
constexpr int kWidth = 210;
constexpr int kHeight = 170;
constexpr int kHorizon = 112;

// The sixteen colours of the picture.
const QColor kBlack(0, 0, 0), kMaroon(128, 0, 0), kNavy(0, 0, 128), kTeal(0, 128, 128), kSilver(192, 192, 192),
    kYellow(255, 255, 0), kBlue(0, 0, 255), kAqua(0, 255, 255), kWhite(255, 255, 255), kOlive(128, 128, 0),
    kRed(255, 0, 0);

// The colour table of the saved picture. A new drawing colour has to be one of these entries, as
// the conversion in main can store nothing else.
QList<QRgb> palette()
{
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// Fills rows [top, bottom) with colour a, mixing in colour b on a growing share of an
// ordered 4 x 4 pattern, so that two flat colours blend into a soft band.
void blendBand(QImage& image, int top, int bottom, const QColor& a, const QColor& b)
{
    static constexpr std::array<int, 16> kBayer{0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    for (int y = top; y < bottom; ++y) {
        const int level = (y - top) * 17 / (bottom - top);
        for (int x = 0; x < kWidth; ++x)
            image.setPixelColor(x, y, kBayer[(y % 4) * 4 + x % 4] < level ? b : a);
    }
}

void drawSky(QImage& image)
{
    QPainter p(&image);
    p.fillRect(0, 0, kWidth, 30, kNavy);
    p.end();
    blendBand(image, 30, 62, kNavy, kBlue);
    p.begin(&image);
    p.fillRect(0, 62, kWidth, 24, kBlue);
    p.end();
    blendBand(image, 86, kHorizon, kBlue, kTeal);
}

// The sun setting on the horizon.
void drawSun(QPainter& p)
{
    p.save();
    p.setClipRect(0, 0, kWidth, kHorizon);
    p.setPen(Qt::NoPen);
    p.setBrush(kOlive);
    p.drawEllipse(QPoint(160, kHorizon), 22, 22);
    p.setBrush(kYellow);
    p.drawEllipse(QPoint(160, kHorizon), 16, 16);
    p.restore();
}

void drawWater(QImage& image)
{
    QPainter p(&image);
    p.fillRect(0, kHorizon, kWidth, 12, kTeal);
    p.fillRect(0, kHorizon + 30, kWidth, kHeight - kHorizon - 30, kNavy);
    p.end();
    blendBand(image, kHorizon + 12, kHorizon + 30, kTeal, kNavy);
}

void drawSwell(QPainter& p)
{
    // Long, calm swells: short dashes that lengthen and spread towards the viewer.
    for (int row = 0; row * row * 2 + 3 < kHeight - kHorizon; ++row) {
        const int y = kHorizon + 3 + row * row * 2;
        const int dash = 4 + row * 3;
        const int gap = 10 + row * 5;
        const QColor colour = y < kHorizon + 20 ? kAqua : kTeal;
        for (int x = -(row * 7) % (dash + gap); x < kWidth; x += dash + gap)
            p.fillRect(x, y, dash, 1, colour);
    }
    // The sun's glitter path on the water.
    for (int y = kHorizon + 2; y < kHeight - 22; y += 3) {
        const int spread = 4 + (y - kHorizon) / 3;
        const int shift = ((y * 7) % 5) - 2;
        p.fillRect(160 - spread / 2 + shift, y, spread, 1, y < kHorizon + 30 ? kYellow : kOlive);
    }
}

void drawShip(QPainter& p)
{
    p.setPen(Qt::NoPen);
    // Hull.
    p.setBrush(kMaroon);
    p.drawPolygon(QPolygon({QPoint(28, 114), QPoint(78, 114), QPoint(72, 120), QPoint(34, 120)}));
    p.fillRect(28, 113, 51, 1, kRed);
    // Masts.
    p.fillRect(45, 72, 1, 42, kBlack);
    p.fillRect(62, 82, 1, 32, kBlack);
    // Sails, lit from the sun on the right.
    p.setBrush(kWhite);
    p.drawPolygon(QPolygon({QPoint(46, 73), QPoint(60, 111), QPoint(46, 111)}));
    p.drawPolygon(QPolygon({QPoint(63, 83), QPoint(75, 111), QPoint(63, 111)}));
    p.setBrush(kSilver);
    p.drawPolygon(QPolygon({QPoint(44, 76), QPoint(44, 111), QPoint(31, 111)}));
    // Pennant.
    p.setBrush(kRed);
    p.drawPolygon(QPolygon({QPoint(46, 72), QPoint(53, 74), QPoint(46, 76)}));
    // Reflection.
    for (int y = 122; y < 132; y += 2)
        p.fillRect(34 + (y % 4), y, 36 - (y - 122) * 2, 1, kTeal);
}

// Sweeping strokes of wind across the sky.
void drawWind(QPainter& p)
{
    p.setBrush(Qt::NoBrush);
    const auto stroke = [&p](const QColor& colour, QPointF from, QPointF c1, QPointF c2, QPointF to) {
        QPainterPath path(from);
        path.cubicTo(c1, c2, to);
        p.setPen(QPen(colour, 1));
        p.drawPath(path);
    };
    stroke(kSilver, {88, 76}, {120, 66}, {150, 86}, {196, 70});
    stroke(kAqua, {100, 84}, {128, 77}, {150, 94}, {188, 82});
    stroke(kSilver, {4, 70}, {24, 62}, {50, 76}, {84, 64});
}

void drawTitle(QPainter& p)
{
    QFont title("DejaVu Serif", 1, QFont::Bold, true);
    title.setPixelSize(30);
    title.setStyleStrategy(QFont::NoAntialias);
    p.setFont(title);
    const QRect titleBox(0, 8, kWidth, 44);
    p.setPen(kBlack);
    p.drawText(titleBox.translated(2, 2), Qt::AlignCenter, QStringLiteral("Tidewinder"));
    p.setPen(kWhite);
    p.drawText(titleBox, Qt::AlignCenter, QStringLiteral("Tidewinder"));

    QFont small("DejaVu Sans", 1, QFont::Bold);
    small.setPixelSize(10);
    small.setStyleStrategy(QFont::NoAntialias);
    p.setFont(small);
    p.setPen(kYellow);
    p.drawText(QRect(0, 48, kWidth - 22, 14), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("V1.0"));
    p.setPen(kSilver);
    p.drawText(QRect(0, 48, kWidth, 14), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("FTP client"));

    p.setPen(kBlack);
    p.drawText(QRect(1, kHeight - 16, kWidth, 14), Qt::AlignCenter, QStringLiteral("Zenda Development"));
    p.setPen(kWhite);
    p.drawText(QRect(0, kHeight - 17, kWidth, 14), Qt::AlignCenter, QStringLiteral("Zenda Development"));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_splash OUTPUT.png\n");
        return 2;
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    drawSky(image);
    drawWater(image);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    drawSun(p);
    drawSwell(p);
    drawShip(p);
    drawWind(p);
    drawTitle(p);
    p.end();

    // Every pixel is one of the sixteen colours, so the conversion is exact.
    const QImage indexed
        = image.convertToFormat(QImage::Format_Indexed8, palette(), Qt::ThresholdDither | Qt::AvoidDither);
    if (!indexed.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "draw_splash: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
