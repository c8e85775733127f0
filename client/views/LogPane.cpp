/*
 * Draws the stored protocol lines as two columns of text with the caller's painter. PaintLog sets
 * the font, the opaque mode and the backgrounds, then steps down the pane; drawLine picks the ink
 * and the split for each line and relies on those settings. The painter's state is saved first and
 * restored last, so the caller gets it back unchanged.
 */
#include "views/LogPane.h"

#include "views/LogStore.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>

namespace {

constexpr int Left = 2;
constexpr int TextLeft = 32;
constexpr int HeaderTop = 2;
constexpr int FirstLineTop = 16;
constexpr int Right = 240;
constexpr int Bottom = 320;
constexpr int PitchWithMenuBar = 11;
constexpr int PitchWithoutMenuBar = 12;
constexpr qsizetype CodeLength = 3;
// Skips the code and the separator behind it: "250 OK" gives "250" on the left and "OK" at
// TextLeft.
constexpr qsizetype ReplyTextStart = 4;

const QColor HeaderInk(0, 255, 0);
const QColor SentInk(0, 192, 0);
const QColor RejectionInk(255, 0, 0);

// Draws `text` from the top left of the rectangle that runs from (left, top) to the right and
// bottom edges: clipped to it, not wrapped, on the painter's opaque background.
void drawClipped(QPainter& painter, int left, int top, const QString& text)
{
    painter.drawText(QRect(left, top, Right - left, Bottom - top), Qt::AlignLeft | Qt::AlignTop, text);
}

void drawLine(QPainter& painter, const LogLine& line, int top)
{
    QString lead;
    QString text;
    if (line.sent) {
        painter.setPen(SentInk);
        lead = QStringLiteral("---");
        text = line.text;
    } else {
        lead = line.text.left(CodeLength);
        const bool rejected = lead.startsWith(u'4') || lead.startsWith(u'5');
        painter.setPen(rejected ? RejectionInk : QColor(Qt::black));
        text = line.text.mid(ReplyTextStart);
    }
    drawClipped(painter, Left, top, lead);
    drawClipped(painter, TextLeft, top, text);
}

} // namespace

void PaintLog(QPainter& painter, const LogStore& log, const QFont& logFont, bool menuBarShown)
{
    painter.save();
    painter.setFont(logFont);
    painter.setBackgroundMode(Qt::OpaqueMode);

    painter.setPen(HeaderInk);
    painter.setBackground(Qt::black);
    drawClipped(painter, Left, HeaderTop, QStringLiteral("Tidewinder Logfile") + QString(12, u' '));

    painter.setBackground(Qt::white);
    // A full store of 21 lines still fits: at the wider pitch the last line starts at 16 + 20 * 12
    // = 256, above Bottom.
    const int pitch = menuBarShown ? PitchWithMenuBar : PitchWithoutMenuBar;
    int top = FirstLineTop;
    for (const LogLine& line : log.lines()) {
        drawLine(painter, line, top);
        top += pitch;
    }
    painter.restore();
}
