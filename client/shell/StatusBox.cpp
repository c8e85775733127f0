#include "shell/StatusBox.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextDocument>

#include <algorithm>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The pixels scrolled for one soft scroll: one line of the status font.
constexpr int SoftScrollPixels = 14;

} // namespace

CStatusBox::CStatusBox(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QString::number(ControlId));
    setLineWrapMode(QPlainTextEdit::NoWrap); // horizontal auto-scroll: one line per text
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(1);
    fitHeight();
}

QString CStatusBox::windowText() const
{
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), CrLf);
    return text;
}

void CStatusBox::setWindowText(const QString& text)
{
    QString plain = text;
    plain.replace(CrLf, QStringLiteral("\n"));
    setPlainText(plain);
}

void CStatusBox::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitHeight();
}

void CStatusBox::fitHeight()
{
    const QFontMetrics metrics(font());
    const int margins = 2 * static_cast<int>(document()->documentMargin()) + 2 * frameWidth() + contentsMargins().top()
                        + contentsMargins().bottom();
    // A line of the text takes the font's height, more than its line spacing when the font
    // has a negative leading (Tahoma has).
    const int lineHeight = std::max(metrics.lineSpacing(), metrics.height());
    setFixedHeight(VisibleLines * lineHeight + margins);
}

void CStatusBox::scrollClient(int dy)
{
    QWidget* client = viewport();
    client->scroll(0, dy);
    // Only the strip the scroll uncovered is painted anew; the rest shows the moved pixels.
    const int width = client->width();
    // For dy = -1 the strip is the bottom pixel row, for dy = 14 the top 14 rows.
    client->repaint(dy < 0 ? QRect(0, client->height() + dy, width, -dy) : QRect(0, 0, width, dy));
}

void CStatusBox::showStatus(const QString& text, bool scroll, bool soft)
{
    const QString current = windowText();
    if (current.isEmpty()) {
        setWindowText(text);
        return;
    }
    if (document()->blockCount() < VisibleLines) {
        setWindowText(current + CrLf + text);
        return;
    }
    if (scroll) {
        if (soft) {
            // Each step repaints at once, so the movement shows without a return to the event
            // loop.
            for (int step = 0; step < SoftScrollPixels; ++step)
                scrollClient(-1);
        }
        // Cuts after the first line break: A, B, C with a new D becomes B, C, D.
        const QString content = current.mid(current.indexOf(QLatin1Char('\n')) + 1) + CrLf + text;
        if (soft) {
            setWindowText(QString());
            scrollClient(SoftScrollPixels);
        }
        setWindowText(content);
        return;
    }
    // Cuts at the last line break and drops its CR below: A, B, C with a new D becomes A, B, D.
    QString kept = current.left(current.lastIndexOf(QLatin1Char('\n')));
    if (kept.endsWith(QLatin1Char('\r')))
        kept.chop(1);
    setWindowText(kept + CrLf + text);
}
