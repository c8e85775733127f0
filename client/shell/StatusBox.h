#pragma once

#include <QPlainTextEdit>

// The status box: control 1000 of the status bar, a multi-line edit that the program keeps at
// its last three status texts, separated by CR LF. The user may type into it; the program
// rewrites it with every status text.
class CStatusBox : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int ControlId = 1000;
    static constexpr int VisibleLines = 3;

    explicit CStatusBox(QWidget* parent = nullptr);

    // The box's text with CR LF between lines, and the reverse.
    QString windowText() const;
    void setWindowText(const QString& text);

    // Shows `text` as the newest line: appended while the box has fewer than three lines; then
    // with `scroll` the oldest line goes (softly scrolled out with `soft`), without `scroll`
    // the last line is replaced.
    void showStatus(const QString& text, bool scroll, bool soft);

protected:
    // Keeps the box three lines of its font high.
    void changeEvent(QEvent* event) override;

private:
    void fitHeight();
    void scrollClient(int dy);
};
