#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>

// Runs the event loop until `done` holds; false when `limit` passed first. The loop also wakes
// every `tick` to look: a condition that no event announces (such as the engine's busy flag,
// which a worker clears just after its last message) is seen within one tick of coming true.
inline bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit,
                    std::chrono::milliseconds tick = std::chrono::milliseconds(100))
{
    const QDeadlineTimer deadline(limit);
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.start(tick);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
