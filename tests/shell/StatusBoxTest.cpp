/*
 * Checks what CStatusBox shows after a series of showStatus() calls and how tall the box is. The
 * first test runs a table of call sequences, once with the soft flag set and once with it clear,
 * and expects the same text from both; the second measures the laid-out third line against the
 * viewport.
 */
#include "shell/StatusBox.h"
#include "resources/SharedFonts.h"

#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

struct StatusCase {
    const char* name;
    std::vector<std::pair<const char*, bool>> calls; // text, scroll
    const char* expected;
};

TEST(StatusBox, KeepsTheLastThreeTexts)
{
    const StatusCase cases[] = {
        {"first text", {{"A", true}}, "A"},
        {"three texts", {{"A", true}, {"B", true}, {"C", true}}, "A\r\nB\r\nC"},
        {"scroll drops the oldest", {{"A", true}, {"B", true}, {"C", true}, {"D", true}}, "B\r\nC\r\nD"},
        {"no scroll replaces the last", {{"A", true}, {"B", true}, {"C", true}, {"D", false}}, "A\r\nB\r\nD"},
        {"and again", {{"A", true}, {"B", true}, {"C", true}, {"D", false}, {"E", false}}, "A\r\nB\r\nE"},
        {"fewer than three lines append", {{"A", true}, {"P", false}}, "A\r\nP"},
    };
    for (const bool soft : {true, false}) {
        for (const StatusCase& row : cases) {
            // A new box for each row and flag value, as the expected text counts on starting
            // empty.
            CStatusBox box;
            for (const auto& [text, scroll] : row.calls)
                box.showStatus(QString::fromLatin1(text), scroll, soft);
            EXPECT_EQ(box.windowText(), QString::fromLatin1(row.expected)) << row.name << (soft ? " (soft)" : "");
        }
    }
}

TEST(StatusBox, IsThreeLinesOfItsFontHigh)
{
    CStatusBox box;
    box.setFont(createSharedFont(QStringLiteral("Tahoma"), 12, false)); // the program's StatusFont
    // Only the width changes here: the height stays as setFont() left it, since that height is
    // what the test checks.
    box.resize(240, box.height());
    box.showStatus(QStringLiteral("one"), true, false);
    box.showStatus(QStringLiteral("two"), true, false);
    box.showStatus(QStringLiteral("three"), true, false);
    box.show();
    // The third line is whole inside the box, with the document's margin below it, where the
    // descenders of its letters reach.
    const QRect lastLine = box.cursorRect(QTextCursor(box.document()->lastBlock()));
    EXPECT_GE(lastLine.top(), 0);
    // QRect::bottom() is the last pixel row inside the line, top + height - 1, hence the strict
    // comparison: a viewport 60 pixels high ends at row 59.
    EXPECT_LT(lastLine.bottom() + box.document()->documentMargin(), box.viewport()->height());
}

} // namespace
