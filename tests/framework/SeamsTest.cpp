/*
 * Checks the two seams through which message boxes and the wait cursor are shown. Each takes a
 * shower function; the tests install ones that record their calls and remove them at the end,
 * because an installed shower outlives the test that set it.
 */
#include "framework/MessageBoxSeam.h"
#include "framework/WaitCursor.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(MessageBoxSeam, ShowsThroughTheInstalledShowerAndGivesThePreviousBack)
{
    showMessageBox(nullptr, QStringLiteral("before any")); // nothing installed: nothing shown
    QStringList outer;
    QStringList inner;
    const MessageBoxShower none = setMessageBoxShower([&](QWidget*, const QString& text) { outer << text; });
    EXPECT_FALSE(none);
    MessageBoxShower previous = setMessageBoxShower([&](QWidget*, const QString& text) { inner << text; });
    showMessageBox(nullptr, QStringLiteral("one"));
    setMessageBoxShower(std::move(previous));
    showMessageBox(nullptr, QStringLiteral("two"));
    // Must be cleared before the lists go: the installed function holds a reference to outer.
    setMessageBoxShower({});
    EXPECT_EQ(inner, QStringList{QStringLiteral("one")});
    EXPECT_EQ(outer, QStringList{QStringLiteral("two")});
}

TEST(WaitCursor, ShownOnceWhileNestedGuardsLive)
{
    std::vector<bool> calls;
    WaitCursor::setShower([&](bool show) { calls.push_back(show); });
    {
        const WaitCursor outer;
        {
            const WaitCursor inner;
        }
        // The inner guard has come and gone without a call.
        EXPECT_EQ(calls, std::vector<bool>{true});
    }
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    WaitCursor::setShower({});
    const WaitCursor withoutShower; // does nothing
}

} // namespace
