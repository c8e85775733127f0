/*
 * Counts the live guards in one shared depth and calls the installed shower only when that depth
 * goes from 0 to 1 or back to 0.
 */
#include "framework/WaitCursor.h"

#include <utility>

namespace {

WaitCursor::Shower& currentShower()
{
    static WaitCursor::Shower shower;
    return shower;
}

int g_depth = 0;

void show(bool on)
{
    if (const WaitCursor::Shower& shower = currentShower())
        shower(on);
}

} // namespace

WaitCursor::WaitCursor()
{
    if (g_depth++ == 0)
        show(true);
}

WaitCursor::~WaitCursor()
{
    if (--g_depth == 0)
        show(false);
}

WaitCursor::Shower WaitCursor::setShower(Shower shower)
{
    return std::exchange(currentShower(), std::move(shower));
}
