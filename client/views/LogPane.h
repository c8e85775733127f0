#pragma once

class LogStore;
class QFont;
class QPainter;

// Paints the log pane: the header "Tidewinder Logfile" in green on black, then every line of
// `log`, oldest at the top, 11 pixels apart while the menu bar is shown and 12 without it.
// A sent line shows "---" and its text in green; a received line shows its reply code (red
// for 4xx and 5xx, else black) and the text behind it. All drawing stays inside the
// handheld's screen (right edge 240, bottom edge 320), whatever the size of the device.
void PaintLog(QPainter& painter, const LogStore& log, const QFont& logFont, bool menuBarShown);
