#pragma once

#include <functional>

namespace platform {

// Carries calls from any thread to the UI thread (the thread that called install()).
namespace ui {

// Called once on the UI thread after the application object (a QCoreApplication) exists.
void install();

bool onUiThread();

// Queues `call` for the UI thread and returns at once.
void post(std::function<void()> call);

// Runs `call` on the UI thread in the order in which such calls were made from all threads,
// without making the caller wait for the UI thread: from a worker it is queued; on the UI
// thread it runs at once when nothing is queued, and is queued behind the calls that are
// otherwise (it never runs them itself). Used for status texts.
void inOrder(std::function<void()> call);

} // namespace ui
} // namespace platform
