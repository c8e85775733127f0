/*
 * Paints the log into an in-memory image and checks single pixels and rectangles of it, so no
 * window is needed. A LogStore is filled first, then handed to PaintLog with a fixed font and the
 * menu bar flag. The image that comes back is scanned with colour tests, and blue canvas showing
 * through marks what the painting left alone. One test looks at the LogStore by itself, and the
 * last one saves a picture for a person to view.
 */
#include "views/LogPane.h"

#include "resources/SharedFonts.h"
#include "views/LogStore.h"
#include "views/PictureFile.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Paint on a canvas larger than the handheld's screen, in a colour the log never uses.
const QColor Canvas(0, 0, 255);
// The 80 columns from x = 240 on catch text that spills over the right edge; an image only 240
// wide would clip it unseen.
constexpr int CanvasWidth = 320;
constexpr int CanvasHeight = 400;

QFont logPaneFont()
{
    return createSharedFont(QStringLiteral("Courier"), 14, true);
}

QImage paint(const LogStore& log, bool menuBarShown)
{
    QImage image(CanvasWidth, CanvasHeight, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so without the fill no test could tell painted from
    // unpainted.
    image.fill(Canvas);
    QPainter painter(&image);
    PaintLog(painter, log, logPaneFont(), menuBarShown);
    return image;
}

LogStore storeOf(std::initializer_list<LogLine> lines)
{
    LogStore store;
    for (const LogLine& line : lines)
        store.AddLogLine(line);
    return store;
}

// Ranges rather than exact colours, because smoothed glyph edges blend with what lies behind them.
// The three tests exclude each other, and the canvas passes none of them as its blue is 255.
bool isRed(QColor c)
{
    return c.red() > 200 && c.green() < 100 && c.blue() < 100;
}
bool isGreen(QColor c)
{
    return c.green() > 120 && c.red() < 100 && c.blue() < 100;
}
bool isDark(QColor c)
{
    return c.red() < 100 && c.green() < 100 && c.blue() < 100;
}

// Whether any pixel of the rectangle passes `test`.
template <typename Test>
bool anyPixel(const QImage& image, const QRect& area, Test test)
{
    // QRect's bottom() and right() are inclusive, hence <=. CodeColumn, for instance, covers rows
    // 16 to 27 and columns 2 to 31.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (test(image.pixelColor(x, y)))
                return true;
        }
    }
    return false;
}

// The lowest row of the code column that the painting touched.
int lowestPaintedRow(const QImage& image)
{
    // Going upwards from the bottom makes the first hit the lowest row. An untouched column gives
    // -1.
    for (int y = CanvasHeight - 1; y >= 0; --y) {
        if (anyPixel(image, QRect(2, y, 30, 1), [](QColor c) { return c != Canvas; }))
            return y;
    }
    return -1;
}

const QRect CodeColumn(2, 16, 30, 12); // first line, left of the text column
const QRect TextColumn(32, 16, 40, 12);

TEST(LogStore, KeepsTheLast21LinesOldestFirst)
{
    LogStore store;
    // Numbers 0 to 24 go in and 21 stay, so 0 to 3 drop out and 4 leads. As 4 is even, its sent
    // flag is true.
    for (int i = 0; i < 25; ++i)
        store.AddLogLine(LogLine{i % 2 == 0, QString::number(i)});
    ASSERT_EQ(store.lines().size(), 21u);
    EXPECT_EQ(store.lines().front().text, "4");
    EXPECT_TRUE(store.lines().front().sent);
    EXPECT_EQ(store.lines().back().text, "24");
}

TEST(LogPane, HeaderIsGreenOnBlackAcrossItsTrailingSpaces)
{
    const QImage image = paint(LogStore(), true);
    const QFontMetrics metrics(logPaneFont());
    // The x position where the title's trailing spaces begin. Black there means the background is
    // painted under the spaces too, not just behind the letters.
    const int spacesLeft = 2 + metrics.horizontalAdvance(QStringLiteral("Tidewinder Logfile"));
    EXPECT_EQ(image.pixelColor(spacesLeft + 4, 2 + metrics.height() / 2), QColor(Qt::black));
    EXPECT_TRUE(anyPixel(image, QRect(2, 2, 100, metrics.height()), isGreen));
    EXPECT_EQ(image.pixelColor(1, 1), Canvas);
}

TEST(LogPane, PaintsEachLineInItsColours)
{
    struct Case {
        const char* name;
        LogLine line;
        bool redCode;
        bool greenLead;
        bool darkCode;
    };
    // Each row expects one colour, so the other two must be absent from the code column. A sent
    // line has no reply code; its first letters fall in that column instead.
    const Case cases[] = {
        {"a refusal is red", {false, "550 No such file"}, true, false, false},
        {"a 4xx reply is red", {false, "421 Timeout"}, true, false, false},
        {"a success is black", {false, "226 Transfer complete"}, false, false, true},
        {"a sent line is green", {true, "RETR readme.txt"}, false, true, false},
    };
    for (const Case& row : cases) {
        const QImage image = paint(storeOf({row.line}), true);
        EXPECT_EQ(anyPixel(image, CodeColumn, isRed), row.redCode) << row.name;
        EXPECT_EQ(anyPixel(image, CodeColumn, isGreen), row.greenLead) << row.name;
        EXPECT_EQ(anyPixel(image, CodeColumn, isDark), row.darkCode) << row.name;
        // The text starts at the left edge 32, in the same colour as the lead.
        EXPECT_TRUE(anyPixel(image, TextColumn, row.redCode ? isRed : row.greenLead ? isGreen : isDark)) << row.name;
    }
}

TEST(LogPane, ReplyCodeAloneLeavesTheTextColumnEmpty)
{
    // At 11 rows apart the two lines start at 16 and 27, so the 30 rows checked cover both. The
    // second reply is shorter than a full code.
    const QImage image = paint(storeOf({{false, "200"}, {false, "2"}}), true);
    EXPECT_FALSE(anyPixel(image, QRect(32, 16, 100, 30), isDark));
    EXPECT_TRUE(anyPixel(image, CodeColumn, isDark));
}

TEST(LogPane, LinesAre11ApartWithTheMenuBarAnd12Without)
{
    LogStore log;
    for (int i = 0; i < 21; ++i)
        log.AddLogLine({false, QStringLiteral("200 Line %1").arg(i)});
    const int withMenuBar = lowestPaintedRow(paint(log, true));
    const int withoutMenuBar = lowestPaintedRow(paint(log, false));
    // 21 lines have 20 gaps, and one pixel more per gap moves the last line down by 20.
    EXPECT_EQ(withoutMenuBar - withMenuBar, 20);
    // Only the digits 200 lie in the scanned column, so both lowest rows are the foot of the same
    // glyphs, 20 * 11 = 220 rows apart.
    EXPECT_EQ(withMenuBar - lowestPaintedRow(paint(storeOf({{false, "200 Line"}}), true)), 20 * 11);
}

TEST(LogPane, StaysInsideTheHandheldScreen)
{
    LogStore log;
    for (int i = 0; i < 21; ++i)
        log.AddLogLine({i % 3 == 0, QString(80, u'W')});
    const QImage image = paint(log, false);
    EXPECT_FALSE(anyPixel(image, QRect(240, 0, CanvasWidth - 240, CanvasHeight), [](QColor c) { return c != Canvas; }));
    // Paint in the last ten screen columns proves that the text really reaches the edge; otherwise
    // the check above could pass on short text.
    EXPECT_TRUE(anyPixel(image, QRect(230, 16, 10, 200), [](QColor c) { return c != Canvas; }));
}

TEST(LogPane, PicturesARealisticSession)
{
    // These are exactly 21 lines, as many as the store keeps, so the whole session is in the
    // picture.
    const LogStore log = storeOf({
        {false, "220-Welcome to the Zenda mirror"},
        {false, "220 Ready"},
        {true, "USER anna"},
        {false, "331 Please specify the password."},
        {true, "PASS ********"},
        {false, "230 Login successful."},
        {true, "PWD"},
        {false, "257 \"/pub\" is the current directory"},
        {true, "TYPE A"},
        {false, "200 Switching to ASCII mode."},
        {true, "PORT 127,0,0,1,7,242"},
        {false, "200 PORT command successful."},
        {true, "LIST"},
        {false, "150 Here comes the directory listing."},
        {false, "226 Directory send OK."},
        {true, "CWD /pub/missing"},
        {false, "550 Failed to change directory."},
        {true, "RETR readme.txt"},
        {false, "150 Opening BINARY mode data connection for readme.txt (4096 bytes)."},
        {false, "226 Transfer complete."},
        {false, "421 Timeout."},
    });
    const QImage image = paint(log, true).copy(0, 0, 240, 320);
    // The folder is deleted with this object, so the picture outlasts the test only when the
    // environment variable names another place.
    QTemporaryDir folder;
    EXPECT_TRUE(image.save(pictureFile(folder.path(), QStringLiteral("log-pane.png"))));
}

} // namespace
