#pragma once

#include <functional>

// The framework's wait cursor: shown while a guard lives. Guards nest; the cursor goes with the
// outermost one. The user interface installs how the cursor is shown; until then a guard does
// nothing. For the UI thread only.
class WaitCursor {
public:
    // Called with true to show the wait cursor, with false to take it away again.
    using Shower = std::function<void(bool show)>;

    WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    ~WaitCursor();

    // Replaces the shower and returns the one it replaces.
    static Shower setShower(Shower shower);
};
